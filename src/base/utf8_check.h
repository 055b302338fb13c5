// utf8_check.h -- the library's own test that a text is well-formed UTF-8, the same on every
// build.
#ifndef VY_BASE_UTF8_CHECK_H
#define VY_BASE_UTF8_CHECK_H

namespace vy {
namespace base {

// True when the NUL-terminated `text` is well-formed UTF-8: every sequence complete, no
// stray continuation byte, no overlong form, no encoded surrogate (D800..DFFF) and nothing
// above U+10FFFF. The platforms' converters turn such bytes into U+FFFD (or drop them), so a
// name that fails here would reach the platform as another name. A null text fails; the
// empty text passes.
bool IsWellFormedUtf8(const char *text);

}  // namespace base
}  // namespace vy

#endif  // VY_BASE_UTF8_CHECK_H
