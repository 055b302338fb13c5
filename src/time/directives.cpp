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

// One bit for each byte value, set for the conversions above: a test costs one load.
struct ConversionSet {
  uint32_t words[8] = {};
  constexpr ConversionSet() {
    for (const char *c = kKnownConversions; *c != '\0'; ++c) {
      const unsigned byte = static_cast<unsigned char>(*c);
      words[byte / 32] |= uint32_t{1} << (byte % 32);
    }
  }
  constexpr bool Has(char c) const {
    const unsigned byte = static_cast<unsigned char>(c);
    return (words[byte / 32] >> (byte % 32) & 1u) != 0;
  }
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
