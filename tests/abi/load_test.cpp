// A host that loads the library at run time by its file name and resolves every export: by
// name with dlsym on Linux; by name and by ordinal with GetProcAddress on Windows.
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
