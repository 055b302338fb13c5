// names.h -- the one check the file-system exports make on a UTF-8 name or open mode before
// the platform is handed it as it is (src/os/ converts it where the system needs UTF-16).
#ifndef VY_FS_NAMES_H
#define VY_FS_NAMES_H

#include <stdio.h>

#include "base/utf8_check.h"

namespace vy {
namespace fs {

// True for a name or mode that may reach the platform: not null, not empty, and well-formed
// UTF-8. Any other text would name another file once converted ("caf\xE9" would become
// "caf\uFFFD" on Windows), so it names none on either build.
inline bool IsUsableUtf8(const char *text) {
  return text != nullptr && text[0] != '\0' && base::IsWellFormedUtf8(text);
}

// Opens `path` in `mode` with `open` (an entry of the os table); null, without calling it,
// when either text is not usable.
inline FILE *OpenUtf8(FILE *(*open)(const char *, const char *), const char *path,
                      const char *mode) {
  return IsUsableUtf8(path) && IsUsableUtf8(mode) ? open(path, mode) : nullptr;
}

}  // namespace fs
}  // namespace vy

#endif  // VY_FS_NAMES_H
