// utf16_copy.h -- the UTF-16 copy of a UTF-8 path or open mode, as the file-system exports hand
// it to the platform.
#ifndef VY_FS_UTF16_COPY_H
#define VY_FS_UTF16_COPY_H

#include <stdio.h>

#include "VY_Tool.h"
#include "base/utf8_check.h"
#include "common/heap.h"

namespace vy {
namespace fs {

// A new UTF-16 copy of `text`, or null for a null or empty text, a text that is not
// well-formed UTF-8 (its converted copy would name another file: "caf\xE9" would become
// "caf\uFFFD"), or an exhausted heap. The caller releases it with common::Release once the
// platform call that needed it has returned. The copy is VYUtf82Unicode's, so that a path
// names the file that the host's own conversion of it names.
inline VYWChar *Utf16Copy(const char *text) {
  if (!base::IsWellFormedUtf8(text)) return nullptr;
  int32_t length = 0;  // not needed: the copy is NUL-terminated
  return VYUtf82Unicode(text, &length);
}

// Opens `path` in `mode` with `open` (an entry of the os table) on their UTF-16 copies, which
// it releases before returning; null when either copy cannot be made.
inline FILE *OpenUtf16(FILE *(*open)(const VYWChar *, const VYWChar *), const char *path,
                       const char *mode) {
  VYWChar *path16 = Utf16Copy(path);
  VYWChar *mode16 = Utf16Copy(mode);
  FILE *file = nullptr;
  if (path16 != nullptr && mode16 != nullptr) file = open(path16, mode16);
  common::Release(path16);
  common::Release(mode16);
  return file;
}

}  // namespace fs
}  // namespace vy

#endif  // VY_FS_UTF16_COPY_H
