// The root refusal of a recursive delete on Windows (delete_root.h): by name, and by identity
// (volume serial number and file index) against every root the system knows.
#include "os/win/delete_root.h"

#include <wchar.h>

#include "base/path_names.h"
#include "os/os.h"
#include "os/win/win.h"

namespace vy {
namespace os {
namespace {

wchar_t *NewText(size_t units) {
  return static_cast<wchar_t *>(table().malloc(units * sizeof(wchar_t)));
}

// Equal names of a root, case aside, a trailing '\' on either side aside.
bool SameRootName(const wchar_t *a, const wchar_t *b) {
  size_t a_length = wcslen(a);
  size_t b_length = wcslen(b);
  if (a_length != 0 && a[a_length - 1] == L'\\') --a_length;
  if (b_length != 0 && b[b_length - 1] == L'\\') --b_length;
  if (a_length != b_length || a_length > kMaxIntCount) return false;
  return CompareStringOrdinal(a, static_cast<int>(a_length), b, static_cast<int>(b_length), TRUE) ==
         CSTR_EQUAL;
}

// The system's name for the file behind `handle`; null on failure.
wchar_t *FinalName(HANDLE handle) {
  const DWORD kinds[] = {FILE_NAME_NORMALIZED, FILE_NAME_OPENED};
  for (DWORD flags : kinds) {
    DWORD capacity = MAX_PATH;
    for (int attempt = 0; attempt < 3; ++attempt) {
      wchar_t *name = NewText(capacity);
      if (name == nullptr) return nullptr;
      const DWORD length = GetFinalPathNameByHandleW(handle, name, capacity, flags);
      if (length != 0 && length < capacity) return name;
      table().free(name);
      if (length == 0) break;
      capacity = length + 1;  // the size needed, terminator included
    }
  }
  return nullptr;
}

struct Identity {
  DWORD serial;
  DWORD index_high;
  DWORD index_low;
};

bool IsRootOf(const wchar_t *root, const Identity &folder) {
  HANDLE handle = CreateFileW(root, FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  return known && info.dwVolumeSerialNumber == folder.serial &&
         info.nFileIndexHigh == folder.index_high && info.nFileIndexLow == folder.index_low;
}

}  // namespace

wchar_t *FullNameUnlessRoot(const wchar_t *path) {
  const DWORD needed = GetFullPathNameW(path, 0, nullptr, nullptr);
  if (needed == 0) return nullptr;
  wchar_t *full = NewText(needed);
  if (full == nullptr) return nullptr;
  const DWORD length = GetFullPathNameW(path, needed, full, nullptr);
  if (length == 0 || length >= needed || base::IsRootPath(full, base::PathStyle::kWindows)) {
    table().free(full);
    return nullptr;
  }
  DWORD end = length;
  while (end > 1 && (full[end - 1] == L'\\' || full[end - 1] == L'/')) --end;
  full[end] = 0;
  return full;
}

// A root under any name: its final name reads as a root, `full` is the volume path that the
// system gives for it or that volume's name, or it is the same directory as that volume path,
// the root of a local drive (a drive letter can point into another drive) or of a volume.
bool IsVolumeRoot(const wchar_t *full, HANDLE entry) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(entry, &info)) return true;
  wchar_t *final_name = FinalName(entry);
  if (final_name != nullptr) {
    const bool root_name = base::IsRootPath(final_name, base::PathStyle::kWindows);
    table().free(final_name);
    if (root_name) return true;
  } else if (wcslen(full) < MAX_PATH) {
    // Without it a root cannot be told by name; only a name too long for one has no final name
    // (Wine gives none past MAX_PATH), and a root's name is short.
    return true;
  }
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  const Identity folder = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};

  // No dialog for a drive without a medium while the roots are looked at.
  DWORD saved_mode = 0;
  const bool mode_set = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &saved_mode) != 0;
  bool root = false;
  const size_t capacity = wcslen(full) + MAX_PATH + 2;
  wchar_t *volume_path = capacity <= kMaxIntCount ? NewText(capacity) : nullptr;
  if (volume_path == nullptr) {
    root = true;
  } else if (GetVolumePathNameW(full, volume_path, static_cast<DWORD>(capacity))) {
    wchar_t volume_name[MAX_PATH + 1];
    root = SameRootName(full, volume_path) || IsRootOf(volume_path, folder) ||
           (GetVolumeNameForVolumeMountPointW(volume_path, volume_name, MAX_PATH + 1) != 0 &&
            SameRootName(full, volume_name));
  }
  table().free(volume_path);

  // Every drive root as GetLogicalDriveStringsW lists them: 26 of "X:\" and its terminator,
  // then the list's own terminator.
  constexpr size_t kDriveLetters = 26;
  constexpr size_t kDriveRootUnits = sizeof("X:\\");  // "X:\" and its terminator
  wchar_t drives[kDriveLetters * kDriveRootUnits + 1];
  const DWORD drives_length = GetLogicalDriveStringsW(sizeof drives / sizeof drives[0], drives);
  if (drives_length != 0 && drives_length < sizeof drives / sizeof drives[0]) {
    for (const wchar_t *drive = drives; !root && *drive != 0; drive += wcslen(drive) + 1) {
      const UINT type = GetDriveTypeW(drive);
      // A network drive can keep the caller waiting long; its roots are not this system's.
      if (type == DRIVE_REMOTE || type == DRIVE_NO_ROOT_DIR) continue;
      root = IsRootOf(drive, folder);
    }
  }
  wchar_t volume[MAX_PATH + 1];
  HANDLE volumes = root ? INVALID_HANDLE_VALUE : FindFirstVolumeW(volume, MAX_PATH + 1);
  if (volumes != INVALID_HANDLE_VALUE) {
    do {
      root = IsRootOf(volume, folder);
    } while (!root && FindNextVolumeW(volumes, volume, MAX_PATH + 1) != 0);
    FindVolumeClose(volumes);
  }
  if (mode_set) SetThreadErrorMode(saved_mode, nullptr);
  return root;
}

}  // namespace os
}  // namespace vy
