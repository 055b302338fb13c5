// Files on Windows: the system C runtime's narrow opens, its wide opens on the system's form
// of UTF-8 names (win.h), 64-bit positions, and room reserved on disk through the stream's
// file handle.
#include <windows.h>

#include <io.h>
#include <share.h>
#include <sys/types.h>
#include <stdint.h>
#include <stdio.h>
#include <direct.h>
#include <wchar.h>

#include "os/os.h"
#include "os/win/win.h"

namespace vy {
namespace os {

int Seek64(FILE *file, int64_t offset, int origin) {
  return _fseeki64(file, offset, origin) == 0 ? 0 : -1;
}

int64_t Tell64(FILE *file) { return _ftelli64(file); }

namespace {

// The size of an open regular file, from its handle, without moving it; -1 for anything else
// or when it cannot be told. Two questions to the system, the least that tell a disk file and
// its length (the runtime's fstat asks more: the volume, the times, the attributes).
int64_t RegularSize(FILE *file) {
  const intptr_t os_handle = _get_osfhandle(_fileno(file));
  if (os_handle == -1) return -1;
  HANDLE handle = reinterpret_cast<HANDLE>(os_handle);
  if (GetFileType(handle) != FILE_TYPE_DISK) return -1;
  FILE_STANDARD_INFO info;
  if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) ||
      info.Directory) {
    return -1;
  }
  return static_cast<int64_t>(info.EndOfFile.QuadPart);
}

}  // namespace

FILE *OpenNarrow(const char *path, const char *mode, int64_t *regular_size) {
  if (path == nullptr || mode == nullptr) return nullptr;
  FILE *file = fopen(path, mode);
  if (file != nullptr && regular_size != nullptr) *regular_size = RegularSize(file);
  return file;
}

FILE *OpenNarrowSharedWrite(const char *path) {
  if (path == nullptr) return nullptr;
  return _fsopen(path, "wb", _SH_DENYNO);
}

int ReserveSpace(FILE *file, uint64_t size) {
  const intptr_t os_handle = _get_osfhandle(_fileno(file));
  if (os_handle == -1) return -1;
  HANDLE handle = reinterpret_cast<HANDLE>(os_handle);
  // The length is then the final one; a failed flush (a full disk) still gives the room back.
  if (size == 0) (void)fflush(file);
  LARGE_INTEGER length;
  if (!GetFileSizeEx(handle, &length)) return -1;
  // An allocation below the length would cut the file.
  FILE_ALLOCATION_INFO info;
  info.AllocationSize.QuadPart = length.QuadPart;
  if (size > static_cast<uint64_t>(length.QuadPart)) {
    if (size > static_cast<uint64_t>(INT64_MAX)) return -1;
    info.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
  }
  return SetFileInformationByHandle(handle, FileAllocationInfo, &info, sizeof info) ? 0 : -1;
}

FILE *OpenUtf8(const char *path, const char *mode) {
  VYWChar *wide_path = SystemName(path);
  VYWChar *wide_mode = WideName(mode);
  FILE *file = nullptr;
  if (wide_path != nullptr && wide_mode != nullptr) file = _wfopen(wide_path, wide_mode);
  table().free(wide_path);
  table().free(wide_mode);
  return file;
}

// No open of a file waits for a peer here, but a pipe is no file: a named pipe, or a FIFO of
// the Linux file system that Wine shows (it opens without waiting).
FILE *OpenUtf8File(const char *path, const char *mode) {
  FILE *file = OpenUtf8(path, mode);
  if (file == nullptr) return nullptr;
  const intptr_t os_handle = _get_osfhandle(_fileno(file));
  if (os_handle != -1 && GetFileType(reinterpret_cast<HANDLE>(os_handle)) == FILE_TYPE_PIPE) {
    (void)fclose(file);
    return nullptr;
  }
  return file;
}

int ExistsUtf8(const char *path) {
  VYWChar *wide = SystemName(path);
  if (wide == nullptr) return -1;
  const int result = _waccess(wide, 0) == 0 ? 0 : -1;
  table().free(wide);
  return result;
}

int MkdirUtf8(const char *path) {
  VYWChar *wide = SystemName(path);
  if (wide == nullptr) return -1;
  const int result = _wmkdir(wide) == 0 ? 0 : -1;
  table().free(wide);
  return result;
}

// The walk reads the name as given (its refusals see the dots and spaces the caller wrote)
// and makes its own full name.
int DeleteTreeUtf8(const char *path) {
  VYWChar *wide = WideName(path);
  if (wide == nullptr) return -1;
  const int result = DeleteTreeWide(wide);
  table().free(wide);
  return result;
}

}  // namespace os
}  // namespace vy
