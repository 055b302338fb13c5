// Recursive deletion on Windows: the entry point of the os table.
//
// The name is made full and refused when it names a root (delete_root.h); its folder is opened
// by that full name, the entry itself found in the folder's listing and opened relative to the
// folder, checked again as a root by identity, and handed to the walk (delete_walk.h), which
// goes on by handles and relative names only. The system's shell delete walks through links
// and cannot promise this, so it is not used; the outcome stays the shell's silent one:
// deleted for good, read-only entries too, nothing asked.
#include <windows.h>
#include <wchar.h>

#include "base/path_names.h"
#include "os/os.h"
#include "os/win/delete_root.h"
#include "os/win/delete_walk.h"
#include "os/win/nt_file.h"
#include "os/win/win.h"

namespace vy {
namespace os {
namespace {

// The system's own form of the full name `full`: "\??\C:\dir" for "C:\dir", "\\?\C:\dir" and
// "\\.\C:\dir" alike, "\??\UNC\server\share\dir" for "\\server\share\dir". Null when out of
// memory.
wchar_t *NativeName(const wchar_t *full) {
  const wchar_t *prefix = L"\\??\\";
  const wchar_t *rest = full;
  if (full[0] == L'\\' && full[1] == L'\\') {
    if ((full[2] == L'?' || full[2] == L'.') && full[3] == L'\\') {
      rest = full + 4;
    } else {
      prefix = L"\\??\\UNC\\";
      rest = full + 2;
    }
  }
  const size_t prefix_length = wcslen(prefix);
  const size_t rest_length = wcslen(rest);
  auto *name =
      static_cast<wchar_t *>(table().malloc((prefix_length + rest_length + 1) * sizeof(wchar_t)));
  if (name == nullptr) return nullptr;
  wmemcpy(name, prefix, prefix_length);
  wmemcpy(name + prefix_length, rest, rest_length + 1);
  return name;
}

// Where the last name of `native` starts; 0 when it has none below a folder. The folder's name
// keeps its separator when it is a root ("\??\C:\", "\??\UNC\server\share\"), whose name
// without it would be the device.
size_t LastNameAt(const wchar_t *native, size_t *folder_length) {
  const size_t length = wcslen(native);
  size_t cut = length;
  while (cut != 0 && native[cut - 1] != L'\\') --cut;
  if (cut <= 4 || cut == length) return 0;  // "\??\" alone holds no folder of the file system
  *folder_length = cut - 1;
  if (native[cut - 2] == L':') {
    *folder_length = cut;  // a drive's root
  } else if (wcsncmp(native, L"\\??\\UNC\\", 8) == 0) {
    size_t separators = 0;
    for (size_t at = 8; at < cut - 1; ++at) {
      if (native[at] == L'\\') ++separators;
    }
    if (separators == 1) *folder_length = cut;  // a share's root
  }
  return cut;
}

void DeleteNative(const wchar_t *full, const wchar_t *native) {
  size_t folder_length = 0;
  const size_t name_at = LastNameAt(native, &folder_length);
  if (name_at == 0) return;
  const wchar_t *name = native + name_at;
  const size_t name_length = wcslen(name);
  HANDLE folder = nullptr;
  if (nt::Open(nullptr, native, folder_length, FILE_LIST_DIRECTORY | FILE_TRAVERSE,
               FILE_DIRECTORY_FILE, &folder) != nt::kSuccess) {
    return;
  }
  Scratch scratch = {table().malloc(Scratch::kBytes), table().malloc(Scratch::kBytes)};
  size_t folder_name_length = 0;
  const wchar_t *folder_name =
      scratch.name != nullptr
          ? nt::HandleName(folder, scratch.name, Scratch::kBytes, &folder_name_length)
          : nullptr;
  wchar_t *place_name = nullptr;
  if (folder_name != nullptr && scratch.listing != nullptr) {
    place_name = static_cast<wchar_t *>(table().malloc((folder_name_length + 1) * sizeof(wchar_t)));
  }
  if (place_name != nullptr) {
    wmemcpy(place_name, folder_name, folder_name_length);
    const Place place = {folder, place_name, folder_name_length};
    // The entry as its folder lists it: its name there, what it is, its file id.
    nt::Listing listing(folder, scratch.listing, Scratch::kBytes, name, name_length);
    nt::Entry entry;
    if (listing.Next(&entry) && !base::IsDotName(name)) {
      const OpenedEntry opened = OpenForDelete(scratch, place, entry);
      if (opened.handle != nullptr) {
        if (IsVolumeRoot(full, opened.handle)) {
          NtClose(opened.handle);
        } else {
          DeleteOpened(scratch, place, entry, opened);
        }
      }
    }
  }
  table().free(place_name);
  table().free(scratch.name);
  table().free(scratch.listing);
  NtClose(folder);
}

}  // namespace

int DeleteTreeWide(const VYWChar *path) {
  if (path == nullptr || path[0] == 0) return -1;
  // Wildcards would name more than the one entry ("C:\*" is a drive's whole content), and
  // '<', '>' and '"' are wildcards to the file system; no file is named so.
  if (wcspbrk(path, L"*?<>\"") != nullptr) return -1;
  // "k\. " and "k\.. " are "k" once GetFullPathNameW has dropped the trailing dots and spaces.
  if (base::IsProtectedPath(path, base::PathStyle::kWindows)) return -1;
  wchar_t *full = FullNameUnlessRoot(path);
  if (full == nullptr) return -1;
  wchar_t *native = NativeName(full);
  if (native != nullptr) DeleteNative(full, native);
  table().free(native);
  table().free(full);
  return 0;
}

}  // namespace os
}  // namespace vy
