// utf16_copy.h -- the UTF-16 copy of a UTF-8 path or open mode, as the file-system exports hand
// it to the platform.
#ifndef VY_FS_UTF16_COPY_H
#define VY_FS_UTF16_COPY_H

#include "VY_Tool.h"

namespace vy {
namespace fs {

// A new UTF-16 copy of `text`, or null for a null or empty text (or an exhausted heap); the
// caller releases it with common::Release once the platform call that needed it has returned.
// The copy is VYUtf82Unicode's: a path names the file that this export's text converts to.
inline VYWChar *Utf16Copy(const char *text) {
  int32_t length = 0;  // not needed: the copy is NUL-terminated
  return VYUtf82Unicode(text, &length);
}

}  // namespace fs
}  // namespace vy

#endif  // VY_FS_UTF16_COPY_H
