// Files on Windows: the system C runtime's narrow and wide opens and 64-bit positions, and
// room reserved on disk through the stream's file handle.
#include <windows.h>

#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <stdint.h>
#include <stdio.h>
#include <direct.h>
#include <wchar.h>

#include "os/services.h"

namespace vy {
namespace os {

FILE *OpenNarrow(const char *path, const char *mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return fopen(path, mode);
}

int Seek64(FILE *file, int64_t offset, int origin) {
  return _fseeki64(file, offset, origin) == 0 ? 0 : -1;
}

int64_t Tell64(FILE *file) { return _ftelli64(file); }

int64_t RegularSize(FILE *file) {
  struct _stati64 st;
  if (_fstati64(_fileno(file), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return -1;
  return static_cast<int64_t>(st.st_size);
}

FILE *OpenSharedWrite(const char *path) {
  if (path == nullptr) return nullptr;
  return _fsopen(path, "wb", _SH_DENYNO);
}

int ReserveSpace(FILE *file, uint64_t size) {
  const intptr_t os_handle = _get_osfhandle(_fileno(file));
  if (os_handle == -1) return -1;
  const HANDLE handle = reinterpret_cast<HANDLE>(os_handle);
  if (size == 0) fflush(file);  // the length is then the final one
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

FILE *OpenWide(const VYWChar *path, const VYWChar *mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return _wfopen(path, mode);
}

// No open of a file waits for a peer here, but a pipe is no file: a named pipe, or a FIFO of
// the Linux file system that Wine shows (it opens without waiting).
FILE *OpenWideFile(const VYWChar *path, const VYWChar *mode) {
  FILE *file = OpenWide(path, mode);
  if (file == nullptr) return nullptr;
  const intptr_t os_handle = _get_osfhandle(_fileno(file));
  if (os_handle != -1 && GetFileType(reinterpret_cast<HANDLE>(os_handle)) == FILE_TYPE_PIPE) {
    fclose(file);
    return nullptr;
  }
  return file;
}

int AccessWide(const VYWChar *path) { return _waccess(path, 0) == 0 ? 0 : -1; }

int MkdirWide(const VYWChar *path) { return _wmkdir(path) == 0 ? 0 : -1; }

}  // namespace os
}  // namespace vy
