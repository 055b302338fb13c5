// Case mapping in place, byte by byte, under the C runtime's current locale (set by the host,
// never by the library).
#include <ctype.h>

#include "VY_Tool.h"

namespace {

void MapBytes(char *text, int (*map)(int)) {
  if (text == nullptr) return;
  for (unsigned char *p = reinterpret_cast<unsigned char *>(text); *p != 0; ++p) {
    *p = static_cast<unsigned char>(static_cast<unsigned>(map(*p)) & 0xFFu);
  }
}

int Lower(int c) { return tolower(c); }
int Upper(int c) { return toupper(c); }

}  // namespace

extern "C" {

VY_API void VY_CALL VYToLower(char *text) { MapBytes(text, Lower); }

VY_API void VY_CALL VYToUpper(char *text) { MapBytes(text, Upper); }

}  // extern "C"
