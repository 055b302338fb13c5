// Files on Windows: the system C runtime's narrow and wide opens and 64-bit positions.
#include <io.h>
#include <share.h>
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

FILE *OpenSharedWrite(const char *path) {
  if (path == nullptr) return nullptr;
  return _fsopen(path, "wb", _SH_DENYNO);
}

FILE *OpenWide(const VYWChar *path, const VYWChar *mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return _wfopen(path, mode);
}

// No FIFO lives in a Windows file system, and no open of a file waits for a peer.
FILE *OpenWideFile(const VYWChar *path, const VYWChar *mode) { return OpenWide(path, mode); }

int AccessWide(const VYWChar *path) { return _waccess(path, 0) == 0 ? 0 : -1; }

int MkdirWide(const VYWChar *path) { return _wmkdir(path) == 0 ? 0 : -1; }

}  // namespace os
}  // namespace vy
