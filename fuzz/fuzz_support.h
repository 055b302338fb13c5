// Helpers shared by the fuzz targets: a check that stops the run with a message, the input cut
// into NUL-separated texts, and validators of UTF-8 and UTF-16 written from the encoding rules
// alone (they share nothing with the library's converters).
#ifndef VY_FUZZ_FUZZ_SUPPORT_H
#define VY_FUZZ_FUZZ_SUPPORT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "VY_Tool.h"

// Stops the run, so that libFuzzer keeps the input that broke the property.
#define FUZZ_CHECK(condition, ...)                                                    \
  do {                                                                                \
    if (!(condition)) {                                                               \
      fprintf(stderr, "%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #condition); \
      fprintf(stderr, __VA_ARGS__);                                                   \
      fprintf(stderr, "\n");                                                          \
      abort();                                                                        \
    }                                                                                 \
  } while (0)

namespace vytest {

// The input cut at its 0 bytes into at most `parts` texts; missing parts are empty and the last
// part runs to the next 0 byte or the end. Seeds are written as "first\0second\0...".
inline std::vector<std::string> Texts(const uint8_t *data, size_t size, size_t parts) {
  std::vector<std::string> texts(parts);
  size_t at = 0;
  for (size_t i = 0; i < parts && at <= size; ++i) {
    size_t end = at;
    while (end < size && data[end] != 0) ++end;
    texts[i].assign(reinterpret_cast<const char *>(data) + at, end - at);
    at = end + 1;
  }
  return texts;
}

// Whether the bytes are well-formed UTF-8 (the Unicode Standard's table of well-formed byte
// sequences: no overlong forms, no encoded surrogates, nothing above U+10FFFF).
inline bool IsWellFormedUtf8(const std::string &text) {
  const auto *s = reinterpret_cast<const unsigned char *>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned b = s[i];
    size_t len;
    unsigned lo = 0x80, hi = 0xBF;
    if (b <= 0x7F) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (n - i < len) return false;
    if (s[i + 1] < lo || s[i + 1] > hi) return false;
    for (size_t k = 2; k < len; ++k) {
      if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
    }
    i += len;
  }
  return true;
}

// The number of UTF-16 units that well-formed UTF-8 needs: one per character, two for each
// four-byte sequence.
inline size_t Utf16UnitsOf(const std::string &wellFormed) {
  size_t units = 0;
  for (unsigned char b : wellFormed) {
    if ((b & 0xC0) != 0x80) units += 1;  // a lead byte or ASCII
    if (b >= 0xF0) units += 1;           // a second unit for the surrogate pair
  }
  return units;
}

inline bool IsHighSurrogate(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Whether the units hold no unpaired surrogate.
inline bool IsWellFormedUtf16(const std::u16string &units) {
  for (size_t i = 0; i < units.size(); ++i) {
    if (IsHighSurrogate(units[i])) {
      if (i + 1 >= units.size() || !IsLowSurrogate(units[i + 1])) return false;
      ++i;
    } else if (IsLowSurrogate(units[i])) {
      return false;
    }
  }
  return true;
}

// The units of a NUL-terminated UTF-16 text, terminator excluded.
inline std::u16string Units(const VYWChar *text) {
  std::u16string out;
  while (*text != 0) out.push_back(static_cast<char16_t>(*text++));
  return out;
}

}  // namespace vytest

#endif  // VY_FUZZ_FUZZ_SUPPORT_H
