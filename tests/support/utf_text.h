// Texts for the conversion tests and the fuzz target: exact heap copies, hexadecimal dumps, and
// UTF-8 and UTF-16 written from the encoding rules alone (a code point in both forms, random
// code points, a plain reference of both conversions, in which maximal subparts and unpaired
// surrogates become U+FFFD, and the tests of well-formedness). Nothing here shares code with
// the library's codec, nor needs GoogleTest.
#ifndef VY_TESTS_SUPPORT_UTF_TEXT_H
#define VY_TESTS_SUPPORT_UTF_TEXT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>

#include "VY_Tool.h"

namespace vytest {

// A heap copy of a NUL-terminated text with nothing behind its terminator.
template <typename Unit>
struct ExactCopy {
  explicit ExactCopy(const std::basic_string<Unit> &text)
      : data(static_cast<Unit *>(malloc((text.size() + 1) * sizeof(Unit)))) {
    memcpy(data, text.c_str(), (text.size() + 1) * sizeof(Unit));
  }
  ~ExactCopy() { free(data); }
  ExactCopy(const ExactCopy &) = delete;
  ExactCopy &operator=(const ExactCopy &) = delete;
  Unit *data;
};

// The units of a char16_t text in the library's unit type.
inline std::basic_string<VYWChar> Units(const std::u16string &text) {
  return std::basic_string<VYWChar>(text.begin(), text.end());
}

// The units or bytes in hexadecimal, for failure messages.
inline std::string Hex(const std::u16string &units) {
  std::string out;
  char buf[8];
  for (char16_t u : units) {
    snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(u));
    out += buf;
  }
  return out;
}

inline std::string Hex(const std::string &bytes) {
  std::string out;
  char buf[8];
  for (char c : bytes) {
    snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ",
             static_cast<unsigned>(static_cast<unsigned char>(c)));
    out += buf;
  }
  return out;
}

// Appends one code point to both encodings.
inline void AppendCodePoint(uint32_t cp, std::string *utf8, std::u16string *utf16) {
  if (cp < 0x80) {
    *utf8 += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *utf8 += static_cast<char>(0xC0 | (cp >> 6));
    *utf8 += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *utf8 += static_cast<char>(0xE0 | (cp >> 12));
    *utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *utf8 += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *utf8 += static_cast<char>(0xF0 | (cp >> 18));
    *utf8 += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *utf8 += static_cast<char>(0x80 | (cp & 0x3F));
  }
  if (cp < 0x10000) {
    *utf16 += static_cast<char16_t>(cp);
  } else {
    *utf16 += static_cast<char16_t>(0xD800 | ((cp - 0x10000) >> 10));
    *utf16 += static_cast<char16_t>(0xDC00 | ((cp - 0x10000) & 0x3FF));
  }
}

inline uint32_t RandomCodePoint(std::mt19937 &rng) {
  // Runs of ASCII are common in real text, so a third of the code points are ASCII.
  switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 0:
    case 1:
      return std::uniform_int_distribution<uint32_t>(1, 0x7F)(rng);
    case 2:
      return std::uniform_int_distribution<uint32_t>(0x80, 0x7FF)(rng);
    case 3: {
      const uint32_t cp = std::uniform_int_distribution<uint32_t>(0x800, 0xFFFF - 0x800)(rng);
      return cp < 0xD800 ? cp : cp + 0x800;  // skip the surrogates
    }
    default:
      return std::uniform_int_distribution<uint32_t>(0x10000, 0x10FFFF)(rng);
  }
}

// Pieces of ill-formed UTF-8 for the codec's tests to drop into well-formed text: sequences
// that are almost well-formed (overlong, an encoded surrogate, above U+10FFFF, cut short) and
// single bytes at the edges of every range that matters.
inline constexpr const char *kMalformedUtf8[] = {"\xC0\x80",
                                                 "\xC1\xBF",
                                                 "\xE0\x80\x80",
                                                 "\xE0\x9F\xBF",
                                                 "\xED\xA0\x80",
                                                 "\xED\xBF\xBF",
                                                 "\xF0\x80\x80\x80",
                                                 "\xF0\x8F\xBF\xBF",
                                                 "\xF4\x90\x80\x80",
                                                 "\xF4\xBF\xBF\xBF",
                                                 "\xF5\x80\x80\x80",
                                                 "\xC3",
                                                 "\xE2\x82",
                                                 "\xE0\xA0",
                                                 "\xF0\x9F\x98",
                                                 "\xF4\x8F\xBF",
                                                 "\x80",
                                                 "\x8F",
                                                 "\x90",
                                                 "\x9F",
                                                 "\xA0",
                                                 "\xBF",
                                                 "\xBF\xBF\xBF\xBF\xBF",
                                                 "\xC2",
                                                 "\xDF",
                                                 "\xE0",
                                                 "\xED",
                                                 "\xEF",
                                                 "\xF0",
                                                 "\xF4",
                                                 "\xFE",
                                                 "\xFF"};
inline constexpr size_t kMalformedUtf8Count = sizeof kMalformedUtf8 / sizeof kMalformedUtf8[0];

inline bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// One step of the reference decoder at byte `i` of `n`: a well-formed sequence (the Unicode
// Standard's table: no overlong forms, no encoded surrogates, nothing above U+10FFFF) gives its
// code point and length; anything else gives U+FFFD for its maximal subpart (the longest prefix
// of a well-formed sequence, at least one byte).
struct Utf8Step {
  uint32_t code_point;
  size_t length;
  bool well_formed;
};

inline Utf8Step DecodeUtf8(const unsigned char *s, size_t n, size_t i) {
  const unsigned b = s[i];
  size_t need;
  unsigned lo = 0x80, hi = 0xBF;
  uint32_t cp;
  if (b < 0x80) {
    return {b, 1, true};
  } else if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    cp = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    cp = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return {0xFFFD, 1, false};
  }
  size_t k = 1;
  for (; k <= need && i + k < n; ++k) {
    const unsigned c = s[i + k];
    if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) break;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (k <= need) return {0xFFFD, k, false};
  return {cp, k, true};
}

// One step over UTF-16 units from unit `i`: a surrogate pair, a single unit, or U+FFFD for an
// unpaired surrogate; `length` is the units taken.
struct Utf16Step {
  uint32_t code_point;
  size_t length;
  bool well_formed;
};

inline Utf16Step DecodeUtf16(const std::u16string &units, size_t i) {
  const uint32_t u = units[i];
  if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
    return {0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u), 2, true};
  }
  if (IsHighSurrogate(u) || IsLowSurrogate(u)) return {0xFFFD, 1, false};
  return {u, 1, true};
}

// The reference of UTF-8 -> UTF-16: every ill-formed maximal subpart becomes U+FFFD.
inline std::u16string ReferenceUtf16(const std::string &text) {
  std::u16string out;
  std::string dummy;  // AppendCodePoint writes both forms
  const auto *s = reinterpret_cast<const unsigned char *>(text.data());
  for (size_t i = 0; i < text.size();) {
    const Utf8Step step = DecodeUtf8(s, text.size(), i);
    AppendCodePoint(step.code_point, &dummy, &out);
    i += step.length;
  }
  return out;
}

// The reference of UTF-16 -> UTF-8: every unpaired surrogate becomes U+FFFD.
inline std::string ReferenceUtf8(const std::u16string &units) {
  std::string out;
  std::u16string dummy;
  for (size_t i = 0; i < units.size();) {
    const Utf16Step step = DecodeUtf16(units, i);
    AppendCodePoint(step.code_point, &out, &dummy);
    i += step.length;
  }
  return out;
}

// Whether the bytes are well-formed UTF-8.
inline bool IsWellFormedUtf8(const std::string &text) {
  const auto *s = reinterpret_cast<const unsigned char *>(text.data());
  for (size_t i = 0; i < text.size();) {
    const Utf8Step step = DecodeUtf8(s, text.size(), i);
    if (!step.well_formed) return false;
    i += step.length;
  }
  return true;
}

// Whether the units hold no unpaired surrogate.
inline bool IsWellFormedUtf16(const std::u16string &units) {
  for (size_t i = 0; i < units.size();) {
    const Utf16Step step = DecodeUtf16(units, i);
    if (!step.well_formed) return false;
    i += step.length;
  }
  return true;
}

// The units with each unpaired surrogate replaced by U+FFFD.
inline std::u16string WithoutUnpairedSurrogates(const std::u16string &units) {
  std::u16string out = units;
  for (size_t i = 0; i < out.size();) {
    const Utf16Step step = DecodeUtf16(units, i);
    if (!step.well_formed) out[i] = u'\uFFFD';
    i += step.length;
  }
  return out;
}

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_UTF_TEXT_H
