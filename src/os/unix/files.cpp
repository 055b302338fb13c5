// Files on Linux: narrow and UTF-16 names, 64-bit positions, and the Windows rule that a
// directory never opens as a file.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "base/utf.h"
#include "os/os.h"
#include "os/unix/unix.h"

namespace vy {
namespace os {

char *Utf8Copy(const VYWChar *name) {
  const int size = base::Utf16ToUtf8(name, nullptr, 0);
  if (size <= 0) return nullptr;
  char *narrow = static_cast<char *>(table().malloc(static_cast<size_t>(size)));
  if (narrow == nullptr) return nullptr;
  if (base::Utf16ToUtf8(name, narrow, size) != size) {
    table().free(narrow);
    return nullptr;
  }
  return narrow;
}

FILE *OpenNarrow(const char *path, const char *mode) {
  if (path == nullptr || mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  FILE *file = fopen(path, mode);
  if (file == nullptr) return nullptr;
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
    fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

int Seek64(FILE *file, int64_t offset, int origin) {
  return fseeko(file, static_cast<off_t>(offset), origin) == 0 ? 0 : -1;
}

int64_t Tell64(FILE *file) { return static_cast<int64_t>(ftello(file)); }

FILE *OpenSharedWrite(const char *path) { return OpenNarrow(path, "wb"); }

FILE *OpenWide(const VYWChar *path, const VYWChar *mode) {
  char *narrow_path = Utf8Copy(path);
  char *narrow_mode = Utf8Copy(mode);
  FILE *file = nullptr;
  if (narrow_path != nullptr && narrow_mode != nullptr) file = OpenNarrow(narrow_path, narrow_mode);
  table().free(narrow_path);
  table().free(narrow_mode);
  return file;
}

int AccessWide(const VYWChar *path) {
  char *narrow = Utf8Copy(path);
  if (narrow == nullptr) return -1;
  const int result = access(narrow, F_OK) == 0 ? 0 : -1;
  table().free(narrow);
  return result;
}

int MkdirWide(const VYWChar *path) {
  char *narrow = Utf8Copy(path);
  if (narrow == nullptr) return -1;
  const int result = mkdir(narrow, 0777) == 0 ? 0 : -1;
  table().free(narrow);
  return result;
}

}  // namespace os
}  // namespace vy
