// The walk of a recursive delete on Windows: every entry opened by its own name relative to
// its folder's open handle, checked against the folder's listing by file id, and deleted
// through that handle.
#ifndef VY_OS_WIN_DELETE_WALK_H
#define VY_OS_WIN_DELETE_WALK_H

#include <windows.h>

#include <stddef.h>

#include "os/win/nt_file.h"

namespace vy {
namespace os {

// Room that one delete works in: for listings and for the names of handles.
struct Scratch {
  static constexpr ULONG kBytes = 64 * 1024 + 16;
  void *listing;
  void *name;
};

// An open folder and its own name (nt::HandleName's).
struct Place {
  HANDLE handle;
  const wchar_t *name;
  size_t length;
};

// An entry opened for the walk; `handle` null when it could not be.
struct OpenedEntry {
  HANDLE handle;
  bool deletable;  // opened for deletion (a folder may be opened only to be listed)
};

// Opens the entry `listed` of the folder `folder` (its name, attributes and id from the
// folder's listing) for the walk. Null handle when it cannot be opened or is not the entry
// listed: another file id, or a handle named elsewhere than in the folder (Wine, whose opens
// follow Unix links, names a handle by the file it reached).
OpenedEntry OpenForDelete(const Scratch &scratch, const Place &folder, const nt::Entry &listed);

// Deletes the entry `opened` of the folder `parent` (OpenForDelete's, which this closes) with
// everything below it, never following a link and never leaving the tree. What cannot be
// deleted stays, with the folders above it, under its own name.
void DeleteOpened(const Scratch &scratch, const Place &parent, const nt::Entry &listed,
                  OpenedEntry opened);

}  // namespace os
}  // namespace vy

#endif  // VY_OS_WIN_DELETE_WALK_H
