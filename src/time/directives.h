// directives.h -- which strftime formats the library hands to the runtime. The check runs on
// every formatting call, before the runtime's own pass over the format: it is inline, so that
// it costs the formatting no call of its own.
#ifndef VY_TIME_DIRECTIVES_H
#define VY_TIME_DIRECTIVES_H

#include <stdint.h>

namespace vy {
namespace time {

// One byte for each byte value, 1 for the conversions of the Windows system runtime's strftime,
// the narrower of the two; the Linux runtime knows every one of them (and many more, refused
// here so that a format means the same on both platforms). A test is one load, with no shift
// (a variable shift is slow on some processors).
struct ConversionSet {
  uint8_t known[256] = {};
  constexpr ConversionSet() {
    for (const char *c = "aAbBcdHIjmMpSUwWxXyYzZ%"; *c != '\0'; ++c)
      known[static_cast<unsigned char>(*c)] = 1;
  }
  constexpr bool Has(char c) const { return known[static_cast<unsigned char>(c)] != 0; }
};
inline constexpr ConversionSet kKnownConversions;

// True when every directive of `format` is one that the C runtimes of both platforms know:
// '%' and an optional '#' flag followed by one of a A b B c d H I j m M p S U w W x X y Y z Z %.
// The Windows runtime answers any other directive, and a lone '%' at the end, by calling its
// invalid-parameter handler, which by default ends the process; such formats never reach it.
inline bool HasOnlyKnownDirectives(const char *format) {
  // A '%' is never the trail byte of a double-byte character in the runtime's code pages, so
  // the format can be read byte by byte.
  for (const char *p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '#') ++p;  // the one flag: alternative form
    if (!kKnownConversions.Has(*p)) return false;
  }
  return true;
}

}  // namespace time
}  // namespace vy

#endif  // VY_TIME_DIRECTIVES_H
