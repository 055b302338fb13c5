// The UTF-8 well-formedness test; see utf8_check.h.
#include "base/utf8_check.h"

namespace vy {
namespace base {

bool IsWellFormedUtf8(const char *text) {
  if (text == nullptr) return false;
  const auto *s = reinterpret_cast<const unsigned char *>(text);
  while (*s != 0) {
    const unsigned lead = *s++;
    if (lead < 0x80) continue;
    // The range of the second byte narrows after E0 and F0 (no overlong forms), ED (no
    // surrogates) and F4 (nothing above U+10FFFF); the terminator is never in range, so a
    // truncated sequence stops here without reading past it.
    unsigned low = 0x80, high = 0xBF;
    int more;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;  // a continuation byte, C0, C1 or F5..FF
    }
    if (*s < low || *s > high) return false;
    ++s;
    for (int i = 1; i < more; ++i, ++s) {
      if ((*s & 0xC0u) != 0x80u) return false;
    }
  }
  return true;
}

}  // namespace base
}  // namespace vy
