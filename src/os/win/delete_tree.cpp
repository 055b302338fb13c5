// Recursive deletion on Windows, by the library's own walk over the tree.
//
// Every entry is opened without following a link and acted on only through that handle, and
// only when the system's final name for the handle is the name under which the entry was
// found. A link anywhere on the way makes the two differ: a junction or symbolic link, a Unix
// link under Wine (which shows a link to a file as a plain file and deletes the target of
// whatever name it is given), or a folder swapped for a link while the walk runs. Such an
// entry is left alone. A link that the system opens as itself (a reparse point whose final name
// is its own) is removed as the link. The system's shell delete walks through links and cannot
// promise this, so it is not used; the outcome stays the shell's silent one: deleted for good,
// read-only entries too, nothing asked.
//
// A first pass checks the whole tree and a second deletes it, so that a tree holding a link
// that cannot be removed without touching its target stays in place. The deleting pass checks
// every entry again: what changed in between is left, with the folders above it.
#include <windows.h>
#include <wchar.h>

#include "base/path_names.h"
#include "os/os.h"
#include "os/services.h"

namespace vy {
namespace os {
namespace {

wchar_t *NewText(size_t units) {
  return static_cast<wchar_t *>(table().malloc(units * sizeof(wchar_t)));
}

// dir + '\' + name (no separator doubled after a root such as "\\?\C:\").
wchar_t *JoinName(const wchar_t *dir, const wchar_t *name) {
  const size_t dir_length = wcslen(dir);
  const size_t name_length = wcslen(name);
  wchar_t *joined = NewText(dir_length + 1 + name_length + 1);
  if (joined == nullptr) return nullptr;
  wmemcpy(joined, dir, dir_length);
  size_t at = dir_length;
  if (at == 0 || joined[at - 1] != L'\\') joined[at++] = L'\\';
  wmemcpy(joined + at, name, name_length + 1);
  return joined;
}

wchar_t *CopyText(const wchar_t *text) {
  const size_t length = wcslen(text);
  wchar_t *copy = NewText(length + 1);
  if (copy != nullptr) wmemcpy(copy, text, length + 1);
  return copy;
}

bool SameText(const wchar_t *a, const wchar_t *b) { return wcscmp(a, b) == 0; }

// Equal names of a root, case aside, a trailing '\' on either side aside.
bool SameRootName(const wchar_t *a, const wchar_t *b) {
  size_t a_length = wcslen(a);
  size_t b_length = wcslen(b);
  if (a_length != 0 && a[a_length - 1] == L'\\') --a_length;
  if (b_length != 0 && b[b_length - 1] == L'\\') --b_length;
  if (a_length != b_length || a_length > 0x7fffffff) return false;
  return CompareStringOrdinal(a, static_cast<int>(a_length), b, static_cast<int>(b_length), TRUE) ==
         CSTR_EQUAL;
}

// The system's name for the file behind `handle`, every link on the way resolved; null on
// failure.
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

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens the entry itself, not what a link names (folders too); INVALID_HANDLE_VALUE on failure.
HANDLE OpenEntry(const wchar_t *path, DWORD access) {
  return CreateFileW(path, access, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

enum class Kind {
  kUnopened,  // vanished, in use or not ours to open: left as it is
  kForeign,   // reached through a link: acting on it would touch something else
  kLink,      // a link opened as itself: removing it leaves its target
  kFile,
  kFolder,
};

// What the handle opened under `path` is; *attributes receives its attributes.
Kind Classify(HANDLE handle, const wchar_t *path, DWORD *attributes) {
  wchar_t *final_name = FinalName(handle);
  // Without it the entry cannot be told from a link (Wine gives no final name longer than
  // MAX_PATH).
  if (final_name == nullptr) return Kind::kForeign;
  const bool itself = SameText(final_name, path);
  table().free(final_name);
  if (!itself) return Kind::kForeign;
  FILE_ATTRIBUTE_TAG_INFO tag;
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) {
    return Kind::kUnopened;
  }
  *attributes = tag.FileAttributes;
  if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      IsReparseTagNameSurrogate(tag.ReparseTag)) {
    return Kind::kLink;  // junction, symbolic link, mount point
  }
  return (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::kFolder : Kind::kFile;
}

bool SetDeletePending(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition;
  disposition.DeleteFile = TRUE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

bool SetAttributes(HANDLE handle, DWORD attributes) {
  FILE_BASIC_INFO basic;
  ZeroMemory(&basic, sizeof basic);  // times of 0: left as they are
  basic.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != 0;
}

// Deletes the entry behind the handle (when it is closed); read-only entries too, as the
// shell's delete does.
void RemoveThrough(HANDLE handle, DWORD attributes) {
  if (SetDeletePending(handle) || !(attributes & FILE_ATTRIBUTE_READONLY)) return;
  constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD kept = attributes & kSettable;
  if (!SetAttributes(handle, kept & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))) return;
  if (!SetDeletePending(handle)) SetAttributes(handle, kept);  // in use, say: as it was
}

enum class Action { kCheck, kRemoveUnlessFolder, kRemoveFolder };

// Opens the entry found under `path` and, where `action` says so and it is the entry itself,
// deletes it. What the entry is comes back; *foreign is set for an entry behind a link.
Kind Visit(const wchar_t *path, Action action, bool *foreign) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (action == Action::kCheck) {
    handle = OpenEntry(path, FILE_READ_ATTRIBUTES);
  } else {
    handle = OpenEntry(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
      handle = OpenEntry(path, DELETE | FILE_READ_ATTRIBUTES);  // read-only stays read-only
    }
  }
  if (handle == INVALID_HANDLE_VALUE) return Kind::kUnopened;
  DWORD attributes = 0;
  const Kind kind = Classify(handle, path, &attributes);
  if (kind == Kind::kForeign) *foreign = true;
  const bool remove = (action == Action::kRemoveUnlessFolder && kind != Kind::kFolder) ||
                      (action == Action::kRemoveFolder && kind == Kind::kFolder);
  if (remove && kind != Kind::kForeign && kind != Kind::kUnopened) {
    RemoveThrough(handle, attributes);
  }
  CloseHandle(handle);
  return kind;
}

// A folder still to be walked, or (listed) to be removed once its content is gone; a stack in
// the table's heap.
struct Pending {
  Pending *next;
  bool listed;
  wchar_t *path;
};

bool Push(Pending **stack, wchar_t *path) {
  auto *node = static_cast<Pending *>(table().malloc(sizeof(Pending)));
  if (node == nullptr) {
    table().free(path);
    return false;
  }
  node->next = *stack;
  node->listed = false;
  node->path = path;
  *stack = node;
  return true;
}

// Visits every entry of the folder on top of the stack; folders are pushed above it, the rest
// is visited (and in the deleting pass removed) at once. False when memory ran out.
bool VisitContent(Pending **stack, bool remove, bool *foreign) {
  Pending *folder = *stack;
  wchar_t *pattern = JoinName(folder->path, L"*");
  if (pattern == nullptr) return false;
  WIN32_FIND_DATAW entry;
  HANDLE find =
      FindFirstFileExW(pattern, FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  table().free(pattern);
  if (find == INVALID_HANDLE_VALUE) return true;  // empty, or not listable: nothing to visit
  bool complete = true;
  do {
    if (base::IsDotName(entry.cFileName)) continue;
    wchar_t *child = JoinName(folder->path, entry.cFileName);
    if (child == nullptr) {
      complete = false;
      break;
    }
    // The listing only hints at what an entry is; Visit opens and checks it.
    const DWORD hint = entry.dwFileAttributes;
    bool folder_child = (hint & FILE_ATTRIBUTE_DIRECTORY) && !(hint & FILE_ATTRIBUTE_REPARSE_POINT);
    if (!folder_child) {
      const Action action = remove ? Action::kRemoveUnlessFolder : Action::kCheck;
      folder_child = Visit(child, action, foreign) == Kind::kFolder;
    }
    if (!folder_child) {
      table().free(child);
    } else if (!Push(stack, child)) {
      complete = false;
      break;
    }
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return complete;
}

// One pass over the tree whose top entry is `top` (a final name). The checking pass deletes
// nothing and gives true when every entry is the entry itself and the whole tree was seen; the
// deleting pass deletes what it can and gives true.
bool Walk(const wchar_t *top, bool remove) {
  bool foreign = false;
  bool complete = true;
  Pending *stack = nullptr;
  wchar_t *start = CopyText(top);
  if (start == nullptr || !Push(&stack, start)) return false;
  while (stack != nullptr) {
    Pending *node = stack;
    bool done = node->listed;
    if (done) {
      if (remove) Visit(node->path, Action::kRemoveFolder, &foreign);
    } else {
      const Action action = remove ? Action::kRemoveUnlessFolder : Action::kCheck;
      done = Visit(node->path, action, &foreign) != Kind::kFolder;
      if (!done) {
        node->listed = true;
        if (!VisitContent(&stack, remove, &foreign)) complete = false;
      }
    }
    if (done) {
      stack = node->next;
      table().free(node->path);
      table().free(node);
    }
  }
  return remove || (complete && !foreign);
}

// `full` in the "\\?\" form, which is not limited to MAX_PATH units; null when out of memory.
wchar_t *LongName(const wchar_t *full) {
  const wchar_t *rest = full;
  const wchar_t *prefix = L"\\\\?\\";
  if (full[0] == L'\\' && full[1] == L'\\') {
    if ((full[2] == L'?' || full[2] == L'.') && full[3] == L'\\') return CopyText(full);
    rest = full + 2;  // "\\server\share\x" is "\\?\UNC\server\share\x"
    prefix = L"\\\\?\\UNC\\";
  }
  const size_t prefix_length = wcslen(prefix);
  const size_t rest_length = wcslen(rest);
  wchar_t *name = NewText(prefix_length + rest_length + 1);
  if (name == nullptr) return nullptr;
  wmemcpy(name, prefix, prefix_length);
  wmemcpy(name + prefix_length, rest, rest_length + 1);
  return name;
}

// The system's name for the folder that holds `full` (a "\\?\" name without a trailing
// separator); null on failure.
wchar_t *ParentName(const wchar_t *full) {
  size_t cut = wcslen(full);
  while (cut != 0 && full[cut - 1] != L'\\' && full[cut - 1] != L'/') --cut;
  if (cut == 0) return nullptr;
  wchar_t *parent = NewText(cut + 1);
  if (parent == nullptr) return nullptr;
  wmemcpy(parent, full, cut);  // the separator kept: "\\?\C:\" rather than "\\?\C:"
  parent[cut] = 0;
  HANDLE handle = CreateFileW(parent, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  table().free(parent);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  wchar_t *name = FinalName(handle);
  CloseHandle(handle);
  return name;
}

// The name under which the walk expects to find the entry `given` names: the system's name for
// the folder that holds it (links on the way there are the caller's choice) and the entry's own
// name as the folder lists it. Null when nothing of that name exists.
wchar_t *TopName(const wchar_t *given) {
  wchar_t *full = LongName(given);
  if (full == nullptr) return nullptr;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileExW(full, FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  wchar_t *parent = nullptr;
  if (find != INVALID_HANDLE_VALUE) {
    FindClose(find);
    if (!base::IsDotName(entry.cFileName)) parent = ParentName(full);
  }
  table().free(full);
  if (parent == nullptr) return nullptr;
  wchar_t *top = JoinName(parent, entry.cFileName);
  table().free(parent);
  return top;
}

struct Identity {
  DWORD serial;
  DWORD index_high;
  DWORD index_low;
};

bool IdentityOf(const wchar_t *path, Identity *out) {
  HANDLE handle = CreateFileW(path, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return false;
  out->serial = info.dwVolumeSerialNumber;
  out->index_high = info.nFileIndexHigh;
  out->index_low = info.nFileIndexLow;
  return true;
}

bool IsRootOf(const wchar_t *root, const Identity &folder) {
  Identity identity;
  return IdentityOf(root, &identity) && identity.serial == folder.serial &&
         identity.index_high == folder.index_high && identity.index_low == folder.index_low;
}

// True when `top` (the walk's name for `full`) is the root of a volume under any name: its final
// name reads as a root, `full` is the volume path that the system gives for it or that volume's
// name, or it is the same directory (volume serial number and file index) as that volume path,
// the root of a local drive (a drive letter can point into another drive) or of a volume. True
// as well when the entry cannot be looked at.
bool IsVolumeRoot(const wchar_t *full, const wchar_t *top) {
  HANDLE handle = OpenEntry(top, FILE_READ_ATTRIBUTES);
  if (handle == INVALID_HANDLE_VALUE) return true;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  wchar_t *final_name = known ? FinalName(handle) : nullptr;
  CloseHandle(handle);
  if (final_name == nullptr) return true;
  const bool root_name = base::IsRootPath(final_name, base::PathStyle::kWindows);
  table().free(final_name);
  if (root_name) return true;
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  const Identity folder = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};

  // No dialog for a drive without a medium while the roots are looked at.
  DWORD saved_mode = 0;
  const bool mode_set = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &saved_mode) != 0;
  bool root = false;
  const size_t capacity = wcslen(full) + MAX_PATH + 2;
  wchar_t *volume_path = NewText(capacity);
  if (volume_path == nullptr) {
    root = true;
  } else if (GetVolumePathNameW(full, volume_path, static_cast<DWORD>(capacity))) {
    wchar_t volume_name[MAX_PATH + 1];
    root = SameRootName(full, volume_path) || IsRootOf(volume_path, folder) ||
           (GetVolumeNameForVolumeMountPointW(volume_path, volume_name, MAX_PATH + 1) &&
            SameRootName(full, volume_name));
  }
  table().free(volume_path);

  wchar_t drives[4 * 26 + 1];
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
    } while (!root && FindNextVolumeW(volumes, volume, MAX_PATH + 1));
    FindVolumeClose(volumes);
  }
  if (mode_set) SetThreadErrorMode(saved_mode, nullptr);
  return root;
}

// The full name of `path` without trailing separators, in a block of the table's heap; null on
// failure and for a name that reads as the root of a drive or share.
wchar_t *FullName(const wchar_t *path) {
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

}  // namespace

int DeleteTreeWide(const VYWChar *path) {
  if (path == nullptr || path[0] == 0) return -1;
  // Wildcards would name more than the one entry ("C:\*" is a drive's whole content), and
  // '<', '>' and '"' are wildcards to the file system; no file is named so.
  if (wcspbrk(path, L"*?<>\"") != nullptr) return -1;
  // "k\. " and "k\.. " are "k" once GetFullPathNameW has dropped the trailing dots and spaces.
  if (base::IsProtectedPath(path, base::PathStyle::kWindows)) return -1;
  wchar_t *full = FullName(path);
  if (full == nullptr) return -1;
  wchar_t *top = TopName(full);
  int result = -1;
  if (top != nullptr && !IsVolumeRoot(full, top)) {
    if (Walk(top, false)) Walk(top, true);
    result = 0;
  }
  table().free(top);
  table().free(full);
  return result;
}

}  // namespace os
}  // namespace vy
