// The strftime directives that the library lets through to the runtime.
#include "time/directives.h"

#include <string.h>

namespace vy {
namespace time {
namespace {

// The conversions of the Windows system runtime's strftime, the narrower of the two; the
// Linux runtime knows every one of them (and many more, refused here so that a format means
// the same on both platforms).
constexpr char kKnownConversions[] = "aAbBcdHIjmMpSUwWxXyYzZ%";

bool IsKnownConversion(char c) {
  return c != '\0' && memchr(kKnownConversions, c, sizeof(kKnownConversions) - 1) != nullptr;
}

}  // namespace

bool HasOnlyKnownDirectives(const char *format) {
  // A '%' is never the trail byte of a double-byte character in the runtime's code pages, so
  // the format can be read byte by byte.
  for (const char *p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '#') ++p;  // the one flag: alternative form
    if (!IsKnownConversion(*p)) return false;
  }
  return true;
}

}  // namespace time
}  // namespace vy
