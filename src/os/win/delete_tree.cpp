// Recursive deletion on Windows: the shell's silent FO_DELETE, after the links in the tree
// have been removed as links.
//
// The shell's delete walks into a directory junction or a directory symbolic link as into any
// directory and deletes what the link points to. So before the shell sees the tree, every
// reparse point in it (junctions, symbolic links to files and to directories, mount points) is
// removed by itself, and a name that is itself a reparse point is removed without the shell.
// Names are made absolute with GetFullPathNameW first: the shell wants full names with '\'
// separators, and a relative name could otherwise hide a drive root.
#include <windows.h>
#include <shellapi.h>
#include <wchar.h>

#include "base/path_names.h"
#include "os/os.h"
#include "os/services.h"

namespace vy {
namespace os {
namespace {

// pTo and lpszProgressTitle of the shell's record: an empty list of names.
const wchar_t kEmptyList[2] = {0, 0};

// Removes a reparse point itself (its target stays); true on success.
bool RemoveLink(const wchar_t *path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    SetFileAttributesW(path, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(path) != 0
                                                 : DeleteFileW(path) != 0;
}

// A directory still to be searched for links, in a list of the table's heap.
struct Pending {
  Pending *next;
  wchar_t path[1];  // NUL-terminated, allocated to its length
};

Pending *NewPending(const wchar_t *dir, const wchar_t *name) {
  const size_t dir_length = wcslen(dir);
  const size_t name_length = name != nullptr ? wcslen(name) : 0;
  const size_t units = dir_length + 1 + name_length + 1;
  auto *node = static_cast<Pending *>(table().malloc(sizeof(Pending) + units * sizeof(wchar_t)));
  if (node == nullptr) return nullptr;
  node->next = nullptr;
  wmemcpy(node->path, dir, dir_length);
  size_t at = dir_length;
  if (name != nullptr) {
    node->path[at++] = L'\\';
    wmemcpy(node->path + at, name, name_length);
    at += name_length;
  }
  node->path[at] = 0;
  return node;
}

// Removes every reparse point below the directory `root`; false when the walk could not be
// completed (then the shell must not see the tree).
bool RemoveLinksBelow(const wchar_t *root) {
  Pending *pending = NewPending(root, nullptr);
  if (pending == nullptr) return false;
  bool complete = true;
  while (pending != nullptr) {
    Pending *dir = pending;
    pending = dir->next;
    Pending *pattern = NewPending(dir->path, L"*");
    if (pattern == nullptr) {
      complete = false;
      table().free(dir);
      continue;
    }
    WIN32_FIND_DATAW entry;
    HANDLE find =
        FindFirstFileExW(pattern->path, FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    table().free(pattern);
    if (find == INVALID_HANDLE_VALUE) {
      // An empty or unreadable folder: the shell cannot list it either.
      table().free(dir);
      continue;
    }
    do {
      if (base::IsDotName(entry.cFileName)) continue;
      const DWORD attributes = entry.dwFileAttributes;
      const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      if (!link && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
      Pending *child = NewPending(dir->path, entry.cFileName);
      if (child == nullptr) {
        complete = false;
        continue;
      }
      if (link) {
        if (!RemoveLink(child->path, attributes)) complete = false;
        table().free(child);
      } else {
        child->next = pending;
        pending = child;
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    table().free(dir);
  }
  return complete;
}

// The full name of `path` with one extra NUL behind its terminator and no trailing
// separator, in a block of the table's heap; null on failure and for the root of a drive or
// share (which is never deleted).
wchar_t *FullNameList(const wchar_t *path) {
  const DWORD needed = GetFullPathNameW(path, 0, nullptr, nullptr);
  if (needed == 0) return nullptr;
  auto *full =
      static_cast<wchar_t *>(table().malloc((static_cast<size_t>(needed) + 1) * sizeof(wchar_t)));
  if (full == nullptr) return nullptr;
  const DWORD length = GetFullPathNameW(path, needed, full, nullptr);
  if (length == 0 || length >= needed) {
    table().free(full);
    return nullptr;
  }
  if (base::IsRootPath(full, base::PathStyle::kWindows)) {  // a drive or share root: refused
    table().free(full);
    return nullptr;
  }
  DWORD end = length;
  while (end > 1 && (full[end - 1] == L'\\' || full[end - 1] == L'/')) --end;
  full[end] = 0;
  full[end + 1] = 0;  // the empty entry that ends the list
  return full;
}

}  // namespace

int DeleteTreeWide(const VYWChar *path) {
  if (path == nullptr || path[0] == 0) return -1;
  // Wildcards would let the shell delete more than the one name (and "C:\*" is a drive root's
  // whole content); no file is named so.
  if (wcspbrk(path, L"*?") != nullptr) return -1;
  wchar_t *full = FullNameList(path);
  if (full == nullptr) return -1;
  int result = -1;
  const DWORD attributes = GetFileAttributesW(full);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // nothing of that name
  } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    result = RemoveLink(full, attributes) ? 0 : -1;  // the link only, never its target
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !RemoveLinksBelow(full)) {
    // a link below could not be removed: the shell would follow it
  } else {
    SHFILEOPSTRUCTW operation;
    operation.hwnd = nullptr;
    operation.wFunc = FO_DELETE;
    operation.pFrom = full;
    operation.pTo = kEmptyList;
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;  // 0x0414
    operation.fAnyOperationsAborted = FALSE;
    operation.hNameMappings = nullptr;
    operation.lpszProgressTitle = kEmptyList;
    result = SHFileOperationW(&operation) == 0 ? 0 : -1;
  }
  table().free(full);
  return result;
}

}  // namespace os
}  // namespace vy
