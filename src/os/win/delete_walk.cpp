// The walk of a recursive delete, by handle (delete_walk.h).
//
// Each folder is opened relative to its parent's handle, listed through its own handle, and its
// entries opened relative to it by the names the listing gives, so a change of an ancestor
// after the open (a folder swapped for a link) redirects nothing, and names that no full path
// reaches (trailing dots or spaces, trees deeper than any full path) are reached all the same.
// An opened entry is left when its file id is not the one listed, when it is not of the kind
// listed, or when the system names its handle elsewhere than in its folder (Wine's opens
// follow Unix links and name the handle after what they reached). A link (a reparse point) is
// removed as itself and never entered. Deletion goes through the checked handle: at once from
// the namespace, read-only entries too, where the system has that (POSIX semantics), else on
// close; where the read-only attribute must be cleared first, it is set again on the same
// handle, so that another link to the same file keeps it.
//
// Some systems (Wine) delete a marked file on close by the name it was opened under, not by the
// handle: the name is followed again then, and a folder swapped into a link between the check
// and the removal would send it outside. So each folder, before it is entered, is moved to a
// fresh name in its own parent through its own handle, and what is below it is named through
// that fresh name, which nobody else expects; the fresh names are short, so the names stay
// short however deep the tree. A folder that stays (something in it could not be deleted) gets
// its name back. Where the system deletes by handle, the move changes nothing.
#include "os/win/delete_walk.h"

#include <string.h>
#include <wchar.h>

#include "os/os.h"
#include "os/win/win.h"

namespace vy {
namespace os {
namespace {

bool IsFolder(ULONG attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool IsDotName(const nt::Entry &entry) {
  return (entry.length == 1 && entry.name[0] == L'.') ||
         (entry.length == 2 && entry.name[0] == L'.' && entry.name[1] == L'.');
}

// A folder's entry kept for later: a subfolder, entered once its parent's listing is done.
struct Pending {
  Pending *next;
  ULONG attributes;
  uint64_t id;
  size_t length;
  wchar_t name[1];  // `length` units
};

// A folder being emptied.
struct Folder {
  Folder *up;
  HANDLE handle;
  Place parent;   // the open folder that holds it
  wchar_t *path;  // the handle's own name (nt::HandleName's), once entered
  size_t path_length;
  ULONG attributes;
  bool deletable;
  bool listed;
  bool renamed;  // it stands under a fresh name; `name` is its own
  Pending *pending;
  size_t length;
  wchar_t name[1];  // `length` units
};

// What one delete keeps from entry to entry.
struct Walk {
  Scratch scratch;
  bool extended = true;  // FileDispositionInformationEx not refused yet
  uint32_t counter = 0;  // for fresh names
};

template <typename T>
T *NewWithName(const wchar_t *name, size_t length) {
  if (length > (static_cast<size_t>(-1) - sizeof(T)) / sizeof(wchar_t)) return nullptr;
  auto *block = static_cast<T *>(table().malloc(sizeof(T) + length * sizeof(wchar_t)));
  if (block != nullptr) {
    block->length = length;
    wmemcpy(block->name, name, length);
  }
  return block;
}

NTSTATUS Mark(Walk *walk, HANDLE handle) {
  if (walk->extended) {
    const NTSTATUS status = nt::MarkForDeletion(handle, true);
    if (status != nt::kNotImplemented && status != nt::kInvalidInfoClass &&
        status != nt::kInvalidParameter && status != nt::kNotSupported) {
      return status;
    }
    walk->extended = false;  // an older system: no POSIX semantics, no read-only override
  }
  return nt::MarkForDeletion(handle, false);
}

// Marks the entry behind `handle` for deletion, read-only or not; true when marked.
bool RemoveThrough(Walk *walk, HANDLE handle, ULONG attributes) {
  NTSTATUS status = Mark(walk, handle);
  if (status == nt::kSuccess) return true;
  if (!(attributes & FILE_ATTRIBUTE_READONLY)) return false;
  constexpr ULONG kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const ULONG kept = attributes & kSettable;
  if (nt::SetAttributes(handle, kept & ~static_cast<ULONG>(FILE_ATTRIBUTE_READONLY)) !=
      nt::kSuccess) {
    return false;
  }
  status = Mark(walk, handle);
  // The attribute belongs to the file, not to this one name of it: as it was, before the close.
  nt::SetAttributes(handle, kept);
  return status == nt::kSuccess;
}

bool SameEntry(HANDLE handle, uint64_t id) {
  uint64_t opened = 0;
  return nt::FileId(handle, &opened) && opened == id;
}

bool SameName(const wchar_t *a, const wchar_t *b, size_t length) {
  if (length > kMaxIntCount) return false;
  const int units = static_cast<int>(length);
  return CompareStringOrdinal(a, units, b, units, TRUE) == CSTR_EQUAL;
}

// Whether the system names the handle as an entry of `folder`: as `name` itself, or (with
// `exact` false) as any one name directly in the folder, since a name that the system cannot
// spell for Windows (a trailing dot or space) may come back in another spelling.
bool NamedIn(const Scratch &scratch, HANDLE handle, const Place &folder, const wchar_t *name,
             size_t length, bool exact) {
  size_t got_length = 0;
  const wchar_t *got = nt::HandleName(handle, scratch.name, Scratch::kBytes, &got_length);
  if (got == nullptr) return false;
  size_t at = folder.length;
  if (at == 0 || folder.name[at - 1] != L'\\') ++at;  // the separator, unless a root's
  if (got_length <= at || !SameName(got, folder.name, folder.length) || got[at - 1] != L'\\') {
    return false;
  }
  if (exact) return got_length == at + length && SameName(got + at, name, length);
  return wmemchr(got + at, L'\\', got_length - at) == nullptr;
}

// A name that Windows does not spell as it is (a trailing dot or space), which the system may
// give back in another spelling.
bool UnspelledName(const wchar_t *name, size_t length) {
  return length != 0 && (name[length - 1] == L'.' || name[length - 1] == L' ');
}

// A copy of the handle's own name in the table's heap; null on failure.
wchar_t *CopyHandleName(const Scratch &scratch, HANDLE handle, size_t *length) {
  const wchar_t *name = nt::HandleName(handle, scratch.name, Scratch::kBytes, length);
  if (name == nullptr) return nullptr;
  auto *copy = static_cast<wchar_t *>(table().malloc((*length + 1) * sizeof(wchar_t)));
  if (copy != nullptr) wmemcpy(copy, name, *length);
  return copy;
}

// Moves the folder to a fresh name in its parent (see the top of the file). False when the move
// reached something else than the folder: it is moved back then, and the folder is left.
bool MoveToFreshName(Walk *walk, Folder *folder, uint64_t id) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    wchar_t fresh[12] = L"~vy";
    uint32_t value = walk->counter++;
    for (int digit = 0; digit < 8; ++digit, value >>= 4) {
      fresh[3 + digit] = L"0123456789abcdef"[value & 15];
    }
    if (nt::Rename(folder->handle, folder->parent.handle, fresh, 11) != nt::kSuccess) continue;
    // Where the rename goes by name (Wine), a swap just before it moves the link that took the
    // folder's place, and the handle is then named after what that link leads to.
    const bool moved = NamedIn(walk->scratch, folder->handle, folder->parent, fresh, 11, true);
    HANDLE check = nullptr;
    const bool same = moved &&
                      nt::Open(folder->parent.handle, fresh, 11, FILE_READ_ATTRIBUTES, 0, &check) ==
                          nt::kSuccess &&
                      SameEntry(check, id) &&
                      NamedIn(walk->scratch, check, folder->parent, fresh, 11, true);
    if (check != nullptr) NtClose(check);
    if (same) {
      folder->renamed = true;
      return true;
    }
    // The folder's own move is undone through its handle. A link moved in its place is left
    // under the fresh name: renaming through a handle on it would move what it leads to.
    if (moved) nt::Rename(folder->handle, folder->parent.handle, folder->name, folder->length);
    return false;
  }
  return true;  // no fresh name to be had: entered under its own
}

bool IsEmpty(Walk *walk, HANDLE handle) {
  nt::Listing listing(handle, walk->scratch.listing, Scratch::kBytes);
  nt::Entry entry;
  while (listing.Next(&entry)) {
    if (!IsDotName(entry)) return false;
  }
  return true;
}

// Takes the folder `opened` onto the stack above `up`; false when it is left (closed).
bool Enter(Walk *walk, Folder **top, const Place &parent, const nt::Entry &listed,
           const OpenedEntry &opened) {
  Folder *folder = NewWithName<Folder>(listed.name, listed.length);
  if (folder == nullptr) {
    NtClose(opened.handle);
    return false;
  }
  folder->up = *top;
  folder->handle = opened.handle;
  folder->parent = parent;
  folder->attributes = listed.attributes;
  folder->deletable = opened.deletable;
  folder->listed = false;
  folder->renamed = false;
  folder->pending = nullptr;
  folder->path = nullptr;
  bool entered = !opened.deletable || MoveToFreshName(walk, folder, listed.id);
  if (entered) {
    folder->path = CopyHandleName(walk->scratch, opened.handle, &folder->path_length);
    entered = folder->path != nullptr;
  }
  if (!entered) {
    if (folder->renamed) {
      nt::Rename(opened.handle, parent.handle, folder->name, folder->length);
    }
    NtClose(opened.handle);
    table().free(folder);
    return false;
  }
  *top = folder;
  return true;
}

// Deletes the files and links of the folder on top and keeps its subfolders for later.
void List(Walk *walk, Folder *folder) {
  const Place place = {folder->handle, folder->path, folder->path_length};
  nt::Listing listing(folder->handle, walk->scratch.listing, Scratch::kBytes);
  nt::Entry entry;
  while (listing.Next(&entry)) {
    if (IsDotName(entry)) continue;
    if (IsFolder(entry.attributes)) {
      Pending *pending = NewWithName<Pending>(entry.name, entry.length);
      if (pending == nullptr) continue;  // out of memory: that folder stays
      pending->attributes = entry.attributes;
      pending->id = entry.id;
      pending->next = folder->pending;
      folder->pending = pending;
      continue;
    }
    const OpenedEntry opened = OpenForDelete(walk->scratch, place, entry);
    if (opened.handle == nullptr) continue;
    if (opened.deletable) RemoveThrough(walk, opened.handle, entry.attributes);
    NtClose(opened.handle);
  }
}

// Deletes the emptied folder on top (or gives it its name back when it stays) and closes it.
void Finish(Walk *walk, Folder *folder) {
  bool gone = false;
  if (folder->deletable && (!folder->renamed || IsEmpty(walk, folder->handle))) {
    gone = RemoveThrough(walk, folder->handle, folder->attributes);
  }
  if (!gone && folder->renamed) {
    nt::Rename(folder->handle, folder->parent.handle, folder->name, folder->length);
  }
  NtClose(folder->handle);
  table().free(folder->path);
}

}  // namespace

OpenedEntry OpenForDelete(const Scratch &scratch, const Place &folder, const nt::Entry &listed) {
  const bool is_folder = IsFolder(listed.attributes);
  constexpr ACCESS_MASK kFull =
      DELETE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;
  // Less and less: no reading or attribute writing (a file that refuses them), then no deletion
  // (a folder that another process holds without sharing deletion is still emptied).
  const ACCESS_MASK tries[] = {kFull, DELETE | FILE_READ_ATTRIBUTES,
                               FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES};
  OpenedEntry opened = {nullptr, false};
  for (size_t at = 0; at < sizeof tries / sizeof tries[0]; ++at) {
    const bool deletable = (tries[at] & DELETE) != 0;
    if (!deletable && !is_folder) break;
    if (deletable && is_folder && !(tries[at] & FILE_LIST_DIRECTORY)) continue;
    HANDLE handle = nullptr;
    const NTSTATUS status =
        nt::Open(folder.handle, listed.name, listed.length, tries[at], 0, &handle);
    if (status == nt::kSuccess) {
      opened = {handle, deletable};
      break;
    }
    if (status != nt::kAccessDenied && status != nt::kSharingViolation) break;
  }
  // Not the entry listed (another file took its name), or reached through a link: named
  // elsewhere, or (Wine, whose opens follow Unix links) a link listed but not opened as one.
  ULONG attributes = 0;
  if (opened.handle != nullptr &&
      (!SameEntry(opened.handle, listed.id) || !nt::Attributes(opened.handle, &attributes) ||
       IsFolder(attributes) != is_folder ||
       (listed.attributes & FILE_ATTRIBUTE_REPARSE_POINT) !=
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
       !NamedIn(scratch, opened.handle, folder, listed.name, listed.length,
                !UnspelledName(listed.name, listed.length)))) {
    NtClose(opened.handle);
    opened.handle = nullptr;
  }
  return opened;
}

void DeleteOpened(const Scratch &scratch, const Place &parent, const nt::Entry &listed,
                  OpenedEntry opened) {
  Walk walk;
  walk.scratch = scratch;
  if (!IsFolder(listed.attributes)) {
    if (opened.deletable) RemoveThrough(&walk, opened.handle, listed.attributes);
    NtClose(opened.handle);
    return;
  }
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  walk.counter = static_cast<uint32_t>(now.QuadPart) * 2654435761u ^ GetCurrentThreadId();
  Folder *top = nullptr;
  Enter(&walk, &top, parent, listed, opened);
  while (top != nullptr) {
    if (!top->listed) {
      List(&walk, top);
      top->listed = true;
      continue;
    }
    if (Pending *pending = top->pending) {
      top->pending = pending->next;
      const nt::Entry entry = {pending->name, pending->length, pending->attributes, pending->id};
      const Place place = {top->handle, top->path, top->path_length};
      const OpenedEntry child = OpenForDelete(scratch, place, entry);
      if (child.handle != nullptr) Enter(&walk, &top, place, entry, child);
      table().free(pending);
      continue;
    }
    Folder *done = top;
    top = done->up;
    Finish(&walk, done);
    table().free(done);
  }
}

}  // namespace os
}  // namespace vy
