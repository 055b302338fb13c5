// The native file services of nt_file.h, linked from ntdll.dll.
#include "os/win/nt_file.h"

#include <string.h>

#include "os/os.h"

extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PVOID apc_routine,
                                               PVOID apc_context, PIO_STATUS_BLOCK io, PVOID buffer,
                                               ULONG length,
                                               FILE_INFORMATION_CLASS information_class,
                                               BOOLEAN single_entry, PUNICODE_STRING mask,
                                               BOOLEAN restart);

namespace vy {
namespace os {
namespace nt {
namespace {

// Information classes that the headers of the toolchain do not all name.
constexpr auto kFileDispositionInformation = static_cast<FILE_INFORMATION_CLASS>(13);
constexpr auto kFileIdBothDirectoryInformation = static_cast<FILE_INFORMATION_CLASS>(37);
constexpr auto kFileDispositionInformationEx = static_cast<FILE_INFORMATION_CLASS>(64);
constexpr auto kFileBasicInformation = static_cast<FILE_INFORMATION_CLASS>(4);
constexpr auto kFileInternalInformation = static_cast<FILE_INFORMATION_CLASS>(6);
constexpr auto kFileNameInformation = static_cast<FILE_INFORMATION_CLASS>(9);
constexpr auto kFileRenameInformation = static_cast<FILE_INFORMATION_CLASS>(10);
constexpr auto kFileAttributeTagInformation = static_cast<FILE_INFORMATION_CLASS>(35);

// FILE_DISPOSITION_INFORMATION_EX's flags: delete, at once from the namespace (POSIX), even
// when read-only.
constexpr ULONG kDispositionDelete = 0x1;
constexpr ULONG kDispositionPosix = 0x2;
constexpr ULONG kDispositionIgnoreReadOnly = 0x10;

// A counted name; false when it is too long for one (32,767 units).
bool CountedName(const wchar_t *name, size_t length, UNICODE_STRING *out) {
  if (length > 0x7fff) return false;
  out->Length = static_cast<USHORT>(length * sizeof(wchar_t));
  out->MaximumLength = out->Length;
  out->Buffer = const_cast<wchar_t *>(name);
  return true;
}

}  // namespace

NTSTATUS Open(HANDLE root, const wchar_t *name, size_t length, ACCESS_MASK access, ULONG options,
              HANDLE *handle) {
  UNICODE_STRING counted;
  if (!CountedName(name, length, &counted)) return kInvalidParameter;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &counted, OBJ_CASE_INSENSITIVE, root, nullptr);
  IO_STATUS_BLOCK io;
  *handle = nullptr;
  return NtOpenFile(handle, access | SYNCHRONIZE, &attributes, &io, kShareAll,
                    options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT |
                        FILE_OPEN_FOR_BACKUP_INTENT);
}

bool FileId(HANDLE handle, uint64_t *id) {
  FILE_INTERNAL_INFORMATION internal;
  IO_STATUS_BLOCK io;
  if (NtQueryInformationFile(handle, &io, &internal, sizeof internal, kFileInternalInformation) !=
      kSuccess) {
    return false;
  }
  *id = static_cast<uint64_t>(internal.IndexNumber.QuadPart);
  return true;
}

bool Attributes(HANDLE handle, ULONG *attributes) {
  struct {
    ULONG attributes;
    ULONG reparse_tag;
  } tag;
  IO_STATUS_BLOCK io;
  if (NtQueryInformationFile(handle, &io, &tag, sizeof tag, kFileAttributeTagInformation) !=
      kSuccess) {
    return false;
  }
  *attributes = tag.attributes;
  return true;
}

const wchar_t *HandleName(HANDLE handle, void *buffer, ULONG capacity, size_t *length) {
  IO_STATUS_BLOCK io;
  if (NtQueryInformationFile(handle, &io, buffer, capacity, kFileNameInformation) != kSuccess) {
    return nullptr;
  }
  const auto *name = static_cast<const FILE_NAME_INFORMATION *>(buffer);
  if (name->FileNameLength > capacity - offsetof(FILE_NAME_INFORMATION, FileName)) return nullptr;
  *length = name->FileNameLength / sizeof(wchar_t);
  return name->FileName;
}

Listing::Listing(HANDLE folder, void *buffer, ULONG capacity, const wchar_t *mask,
                 size_t mask_length)
    : folder_(folder),
      buffer_(static_cast<unsigned char *>(buffer)),
      capacity_(capacity),
      mask_(mask),
      mask_length_(mask_length) {}

bool Listing::Next(Entry *entry) {
  if (filled_ == 0) {
    if (done_) return false;
    UNICODE_STRING mask;
    const bool masked = mask_ != nullptr && CountedName(mask_, mask_length_, &mask);
    IO_STATUS_BLOCK io;
    const NTSTATUS status =
        NtQueryDirectoryFile(folder_, nullptr, nullptr, nullptr, &io, buffer_, capacity_,
                             kFileIdBothDirectoryInformation, masked ? TRUE : FALSE,
                             masked ? &mask : nullptr, first_ ? TRUE : FALSE);
    first_ = false;
    if (status != kSuccess || io.Information == 0) {
      done_ = true;
      return false;
    }
    if (masked) done_ = true;
    filled_ = static_cast<ULONG>(io.Information);
    at_ = 0;
  }
  const auto *info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFORMATION *>(buffer_ + at_);
  entry->name = info->FileName;
  entry->length = info->FileNameLength / sizeof(wchar_t);
  entry->attributes = info->FileAttributes;
  entry->id = static_cast<uint64_t>(info->FileId.QuadPart);
  if (info->NextEntryOffset == 0 || info->NextEntryOffset > filled_ - at_) {
    filled_ = 0;
  } else {
    at_ += info->NextEntryOffset;
  }
  return true;
}

NTSTATUS MarkForDeletion(HANDLE handle, bool extended) {
  IO_STATUS_BLOCK io;
  if (extended) {
    ULONG flags = kDispositionDelete | kDispositionPosix | kDispositionIgnoreReadOnly;
    return NtSetInformationFile(handle, &io, &flags, sizeof flags, kFileDispositionInformationEx);
  }
  FILE_DISPOSITION_INFORMATION disposition;
  disposition.DoDeleteFile = TRUE;
  return NtSetInformationFile(handle, &io, &disposition, sizeof disposition,
                              kFileDispositionInformation);
}

NTSTATUS SetAttributes(HANDLE handle, ULONG attributes) {
  FILE_BASIC_INFORMATION basic;
  memset(&basic, 0, sizeof basic);  // times of 0: left as they are
  basic.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
  IO_STATUS_BLOCK io;
  return NtSetInformationFile(handle, &io, &basic, sizeof basic, kFileBasicInformation);
}

NTSTATUS Rename(HANDLE handle, HANDLE folder, const wchar_t *name, size_t length) {
  if (length > 0x7fff) return kInvalidParameter;
  const size_t size = offsetof(FILE_RENAME_INFORMATION, FileName) + length * sizeof(wchar_t);
  // Room for short names on the stack, aligned for the record; longer ones in the heap.
  alignas(FILE_RENAME_INFORMATION) unsigned char
      local[offsetof(FILE_RENAME_INFORMATION, FileName) + 300 * sizeof(wchar_t)];
  void *block = size <= sizeof local ? local : table().malloc(size);
  if (block == nullptr) return kInvalidParameter;
  auto *rename = static_cast<FILE_RENAME_INFORMATION *>(block);
  rename->ReplaceIfExists = FALSE;
  rename->RootDirectory = folder;
  rename->FileNameLength = static_cast<ULONG>(length) * static_cast<ULONG>(sizeof(wchar_t));
  memcpy(rename->FileName, name, length * sizeof(wchar_t));
  IO_STATUS_BLOCK io;
  const NTSTATUS status =
      NtSetInformationFile(handle, &io, rename, static_cast<ULONG>(size), kFileRenameInformation);
  if (block != local) table().free(block);
  return status;
}

}  // namespace nt
}  // namespace os
}  // namespace vy
