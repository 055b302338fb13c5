// Texts for the conversion tests: exact heap copies, hexadecimal dumps, and UTF-8 and UTF-16
// written from the encoding rules alone (a code point in both forms, random code points, and a
// plain reference of both conversions, in which maximal subparts and unpaired surrogates become
// U+FFFD). Nothing here shares code with the library's codec.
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

// The reference: decodes one well-formed sequence, or replaces the maximal subpart (the
// longest prefix of a well-formed sequence, at least one byte) by U+FFFD.
inline std::u16string ReferenceUtf16(const std::string &text) {
  std::u16string out;
  const auto *s = reinterpret_cast<const unsigned char *>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned b = s[i];
    size_t need;
    unsigned lo = 0x80, hi = 0xBF;
    uint32_t cp;
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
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
      out += u'\uFFFD';
      ++i;
      continue;
    }
    size_t k = 1;
    for (; k <= need && i + k < n; ++k) {
      const unsigned c = s[i + k];
      if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) break;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (k <= need) {
      out += u'\uFFFD';
    } else if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 | ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += k;
  }
  return out;
}

inline std::string ReferenceUtf8(const std::u16string &units) {
  std::string out;
  std::u16string dummy;  // AppendCodePoint writes both forms
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t u = units[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    AppendCodePoint(u, &out, &dummy);
  }
  return out;
}

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_UTF_TEXT_H
