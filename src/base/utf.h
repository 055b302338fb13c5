// utf.h -- the library's own UTF-8 <-> UTF-16 conversion. The Linux build converts with it;
// the Windows build converts with the system's and compiles this one for its tests.
#ifndef VY_BASE_UTF_H
#define VY_BASE_UTF_H

#include <stddef.h>
#include <stdint.h>

#include "VY_Tool.h"

namespace vy {
namespace base {

// `src` is NUL-terminated and read up to and including its terminator. With `dst` null and
// `capacity` 0 the result is the size the conversion needs, terminator included; otherwise the
// converted text and its terminator are written when they fit in `capacity` units (bytes) and
// their count is returned, else 0 (nothing is written at or past `capacity`). A null `src`
// gives 0.
//
// UTF-8 to UTF-16 replaces every maximal ill-formed subpart by one U+FFFD, the Unicode
// Standard's recommended practice (chapter 3, "U+FFFD Substitution of Maximal Subparts"):
// overlong forms, encoded surrogates and values above U+10FFFF are ill-formed. UTF-16 to UTF-8
// turns every unpaired surrogate into U+FFFD.
int Utf8ToUtf16(const char *src, VYWChar *dst, int capacity);
int Utf16ToUtf8(const VYWChar *src, char *dst, int capacity);

// A length that is not known yet.
constexpr size_t kUnmeasured = SIZE_MAX;

// The same, measuring the text once for a size query and the conversion after it: *length is
// the text's length before its terminator (bytes, units), or kUnmeasured. A size query
// measures the text in the same pass as its count and leaves the length in *length; a
// conversion measures it only when given kUnmeasured, and otherwise reads no more of src than
// that length and the terminator.
int Utf8ToUtf16WithLength(const char *src, size_t *length, VYWChar *dst, int capacity);
int Utf16ToUtf8WithLength(const VYWChar *src, size_t *length, char *dst, int capacity);

}  // namespace base
}  // namespace vy

#endif  // VY_BASE_UTF_H
