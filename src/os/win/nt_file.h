// The few services of the system's native file interface (ntdll.dll) that a walk by handle
// needs: opening an entry by its name relative to an open folder, listing a folder through its
// handle, the file id, and setting disposition, attributes or a new name through the handle.
#ifndef VY_OS_WIN_NT_FILE_H
#define VY_OS_WIN_NT_FILE_H

#include <windows.h>
#include <winternl.h>

#include <stddef.h>
#include <stdint.h>

namespace vy {
namespace os {
namespace nt {

// Status values (ntstatus.h cannot be included beside windows.h).
constexpr NTSTATUS kSuccess = 0;
constexpr NTSTATUS kNoMoreFiles = static_cast<NTSTATUS>(0x80000006);
constexpr NTSTATUS kNotImplemented = static_cast<NTSTATUS>(0xC0000002);
constexpr NTSTATUS kInvalidInfoClass = static_cast<NTSTATUS>(0xC0000003);
constexpr NTSTATUS kInvalidParameter = static_cast<NTSTATUS>(0xC000000D);
constexpr NTSTATUS kAccessDenied = static_cast<NTSTATUS>(0xC0000022);
constexpr NTSTATUS kSharingViolation = static_cast<NTSTATUS>(0xC0000043);
constexpr NTSTATUS kNotSupported = static_cast<NTSTATUS>(0xC00000BB);
constexpr NTSTATUS kCannotDelete = static_cast<NTSTATUS>(0xC0000121);

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// An open by name: `root` null and `name` a full NT name ("\??\C:\dir"), or `root` an open
// folder and `name` one entry of it. The entry itself is opened, never what a link names
// (FILE_OPEN_REPARSE_POINT); `options` adds to that. Names are compared without case.
NTSTATUS Open(HANDLE root, const wchar_t *name, size_t length, ACCESS_MASK access, ULONG options,
              HANDLE *handle);

// The file id of what the handle holds (the system's file reference number).
bool FileId(HANDLE handle, uint64_t *id);

// The handle's own name, from the volume's root on ("\dir\file"), into `buffer` (`capacity`
// bytes, aligned for a ULONG); null on failure, else the name, with its length in *length.
const wchar_t *HandleName(HANDLE handle, void *buffer, ULONG capacity, size_t *length);

// The attributes of what the handle holds (FileAttributeTagInformation's).
bool Attributes(HANDLE handle, ULONG *attributes);

// One entry of a listing.
struct Entry {
  const wchar_t *name;
  size_t length;
  ULONG attributes;
  uint64_t id;
};

// A listing through a folder's handle, into a buffer of the caller's.
class Listing {
 public:
  Listing(HANDLE folder, void *buffer, ULONG capacity, const wchar_t *mask = nullptr,
          size_t mask_length = 0);
  // The next entry ("." and ".." included); false at the end or on failure.
  bool Next(Entry *entry);

 private:
  HANDLE folder_;
  unsigned char *buffer_;
  ULONG capacity_;
  const wchar_t *mask_;
  size_t mask_length_;
  ULONG at_ = 0;      // the next entry in the buffer
  ULONG filled_ = 0;  // 0: the buffer is to be filled again
  bool first_ = true;
  bool done_ = false;
};

// FileDispositionInformationEx (with `flags`, when `extended`) or FileDispositionInformation.
NTSTATUS MarkForDeletion(HANDLE handle, bool extended);

// Sets the attributes, leaving the times as they are.
NTSTATUS SetAttributes(HANDLE handle, ULONG attributes);

// Renames the entry behind `handle` to `name` in the folder `folder`, never replacing.
NTSTATUS Rename(HANDLE handle, HANDLE folder, const wchar_t *name, size_t length);

}  // namespace nt
}  // namespace os
}  // namespace vy

#endif  // VY_OS_WIN_NT_FILE_H
