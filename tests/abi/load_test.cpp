// A host that loads the library at run time by its file name and resolves every export: by
// name with dlsym on Linux; by name and by ordinal with GetProcAddress on Windows. On Windows
// it also checks that the host's threads do not enter the library.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "VY_Tool.h"
#include "export_names.h"

namespace {

constexpr size_t kExportCount = sizeof(kExportNames) / sizeof(kExportNames[0]);

TEST(Load, ExportListHas42Names) { EXPECT_EQ(42u, kExportCount); }

#if defined(_WIN32)

TEST(Load, GetProcAddressFindsEveryNameAtItsOrdinal) {
  HMODULE module = LoadLibraryA(VY_LIBRARY_FILE);
  ASSERT_NE(nullptr, module) << VY_LIBRARY_FILE << ": error " << GetLastError();
  for (size_t i = 0; i < kExportCount; ++i) {
    FARPROC by_name = GetProcAddress(module, kExportNames[i]);
    FARPROC by_ordinal = GetProcAddress(module, MAKEINTRESOURCEA(i + 1));
    EXPECT_NE(nullptr, by_name) << kExportNames[i];
    EXPECT_EQ(by_name, by_ordinal) << kExportNames[i] << " is not at ordinal " << i + 1;
  }
  EXPECT_EQ(nullptr, GetProcAddress(module, MAKEINTRESOURCEA(kExportCount + 1)))
      << "an export beyond the last ordinal";
  // A resolved export works through the loaded module.
  auto little_endian = reinterpret_cast<int32_t(VY_CALL *)(void)>(
      reinterpret_cast<void *>(GetProcAddress(module, "VYIsLittleEndian")));
  ASSERT_NE(nullptr, little_endian);
  EXPECT_EQ(1, little_endian());
  EXPECT_TRUE(FreeLibrary(module));
}

// The loader's record of a module, as far as this host reads and writes it: the same in Windows
// and in Wine, and laid out alike for 32-bit and 64-bit processes by these natural alignments.
struct LoaderEntry {
  LIST_ENTRY links[3];
  void *base;
  BOOL(WINAPI *entry_point)(HINSTANCE, DWORD, void *);
  ULONG image_size;
  struct {
    USHORT length, capacity;
    wchar_t *text;
  } full_name, base_name;
  ULONG flags;
};
static_assert(offsetof(LoaderEntry, flags) == (sizeof(void *) == 8 ? 0x68 : 0x34),
              "the loader's offset of the flags");
constexpr ULONG kNoThreadCalls = 0x00040000;  // set by a granted DisableThreadLibraryCalls

BOOL(WINAPI *g_library_entry)(HINSTANCE, DWORD, void *);
volatile LONG g_thread_calls = 0;

BOOL WINAPI CountingEntry(HINSTANCE module, DWORD reason, void *reserved) {
  if (reason == DLL_THREAD_ATTACH || reason == DLL_THREAD_DETACH) {
    InterlockedIncrement(&g_thread_calls);
  }
  return g_library_entry(module, reason, reserved);
}

DWORD WINAPI DoNothing(void *) { return 0; }

// A toolchain's TLS directory makes the loader refuse DisableThreadLibraryCalls (error 126),
// and the library's entry point then runs on every thread start and end of the host.
TEST(Load, HostThreadsDoNotEnterTheLibrary) {
  HMODULE module = LoadLibraryA(VY_LIBRARY_FILE);
  ASSERT_NE(nullptr, module) << VY_LIBRARY_FILE << ": error " << GetLastError();
  using FindEntry = LONG(WINAPI *)(void *, LoaderEntry **);
  auto find = reinterpret_cast<FindEntry>(reinterpret_cast<void *>(
      GetProcAddress(GetModuleHandleA("ntdll.dll"), "LdrFindEntryForAddress")));
  ASSERT_NE(nullptr, find);
  LoaderEntry *entry = nullptr;
  ASSERT_EQ(0, find(module, &entry));
  ASSERT_EQ(static_cast<void *>(module), entry->base);
  EXPECT_NE(0u, entry->flags & kNoThreadCalls) << "the library's request was not granted";

  // Count the loader's thread calls into the library across one thread's start and end.
  g_library_entry = entry->entry_point;
  entry->entry_point = CountingEntry;
  HANDLE thread = CreateThread(nullptr, 0, DoNothing, nullptr, 0, nullptr);
  EXPECT_NE(nullptr, thread) << "error " << GetLastError();
  if (thread != nullptr) {
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 60000));
    CloseHandle(thread);
  }
  entry->entry_point = g_library_entry;
  EXPECT_EQ(0, g_thread_calls);

  EXPECT_TRUE(DisableThreadLibraryCalls(module)) << "error " << GetLastError();
  EXPECT_TRUE(FreeLibrary(module));
}

#else

TEST(Load, DlsymFindsEveryName) {
  void *module = dlopen(VY_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, module) << dlerror();
  for (size_t i = 0; i < kExportCount; ++i) {
    EXPECT_NE(nullptr, dlsym(module, kExportNames[i])) << kExportNames[i];
  }
  // A resolved export works through the loaded module.
  auto little_endian = reinterpret_cast<int32_t (*)(void)>(dlsym(module, "VYIsLittleEndian"));
  ASSERT_NE(nullptr, little_endian);
  EXPECT_EQ(1, little_endian());
  EXPECT_EQ(0, dlclose(module));
}

#endif

}  // namespace
