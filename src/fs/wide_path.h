// wide_path.h -- the UTF-16 copy of a UTF-8 path or mode, as the file-system helpers hand it to
// the platform.
#ifndef VY_FS_WIDE_PATH_H
#define VY_FS_WIDE_PATH_H

#include <stdio.h>

#include "VY_Tool.h"
#include "common/utf8.h"

namespace vy {

// A new UTF-16 copy of `text` made by VYUtf82Unicode, or null for a null or empty text, a
// text that is not well-formed UTF-8 (its converted copy would name another file: "caf\xE9"
// would become "caf\uFFFD"), or an exhausted heap. The caller releases it with VYCallStdFree
// as soon as the platform call that needed it has returned.
inline VYWChar *WidePath(const char *text) {
  if (!IsWellFormedUtf8(text)) return nullptr;
  int32_t length = 0;  // not needed: the copy is NUL-terminated
  return VYUtf82Unicode(text, &length);
}

// Opens `path` in `mode` with `open` (a platform table entry) on their UTF-16 copies, which it
// releases before returning; null when either copy cannot be made.
inline FILE *OpenWidePath(FILE *(*open)(const VYWChar *, const VYWChar *), const char *path,
                          const char *mode) {
  VYWChar *wide_path = WidePath(path);
  VYWChar *wide_mode = WidePath(mode);
  FILE *file = nullptr;
  if (wide_path != nullptr && wide_mode != nullptr) file = open(wide_path, wide_mode);
  VYCallStdFree(wide_path);
  VYCallStdFree(wide_mode);
  return file;
}

}  // namespace vy

#endif  // VY_FS_WIDE_PATH_H
