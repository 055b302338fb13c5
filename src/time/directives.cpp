// The strftime directives that the library lets through to the runtime.
#include "time/directives.h"

#include <stdint.h>

namespace vy {
namespace time {
namespace {

// The conversions of the Windows system runtime's strftime, the narrower of the two; the
// Linux runtime knows every one of them (and many more, refused here so that a format means
// the same on both platforms).
constexpr char kKnownConversions[] = "aAbBcdHIjmMpSUwWxXyYzZ%";

// One byte for each byte value, 1 for the conversions above: a test is one load, with no
// shift (a variable shift is slow on some processors).
struct ConversionSet {
  uint8_t known[256] = {};
  constexpr ConversionSet() {
    for (const char *c = kKnownConversions; *c != '\0'; ++c)
      known[static_cast<unsigned char>(*c)] = 1;
  }
  constexpr bool Has(char c) const { return known[static_cast<unsigned char>(c)] != 0; }
};
constexpr ConversionSet kKnown;

bool IsKnownConversion(char c) { return kKnown.Has(c); }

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
