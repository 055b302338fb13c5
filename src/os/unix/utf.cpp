// UTF-8 <-> UTF-16 on Linux: the library's own codec (base/utf.h), which chooses its kernel set
// for the processor at run time.
#include "base/utf.h"
#include "os/services.h"

namespace vy {
namespace os {

int Utf8ToUtf16(const char *src, size_t *length, VYWChar *dst, int capacity) {
  return base::Utf8ToUtf16WithLength(src, length, dst, capacity);
}

int Utf16ToUtf8(const VYWChar *src, size_t *length, char *dst, int capacity) {
  return base::Utf16ToUtf8WithLength(src, length, dst, capacity);
}

}  // namespace os
}  // namespace vy
