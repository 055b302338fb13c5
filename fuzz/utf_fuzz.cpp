// VYUtf82Unicode and VYUnicode2Utf8 on arbitrary input.
//
// The input up to its first 0 byte is a UTF-8 text; the whole input, read as 16-bit units in
// the processor's order up to the first 0 unit, is a UTF-16 text. Properties:
//  - UTF-8 -> UTF-16: null exactly for the empty text; the reported length is the number of
//    units before the terminator; the result is well-formed UTF-16 without 0 units; for
//    well-formed input it has one unit per character (two above U+FFFF) and converts back to
//    the same bytes; ill-formed input leaves a replacement character, and converting the
//    result back and forth again changes nothing;
//  - UTF-16 -> UTF-8: never null; well-formed UTF-8 followed by the terminator and a spare 0;
//    converting it back gives the input with each unpaired surrogate as U+FFFD.
#include <string.h>

#include <string>

#include "VY_Tool.h"
#include "fuzz_support.h"
#include "support/test_support.h"
#include "support/utf_text.h"

namespace {

using vytest::FromU16;
using vytest::IsWellFormedUtf16;
using vytest::IsWellFormedUtf8;

// UTF-16 -> UTF-8 through the library, with the checks every such result must pass.
std::string ToUtf8(const VYWChar *units) {
  char *utf8 = VYUnicode2Utf8(units);
  FUZZ_CHECK(utf8 != nullptr, "VYUnicode2Utf8 gave null");
  const size_t length = strlen(utf8);
  FUZZ_CHECK(utf8[length + 1] == '\0', "no spare 0 byte behind the terminator");
  std::string text(utf8, length);
  VYCallStdFree(utf8);
  FUZZ_CHECK(IsWellFormedUtf8(text), "VYUnicode2Utf8 made ill-formed UTF-8 (%zu bytes)", length);
  return text;
}

// UTF-8 -> UTF-16 through the library, with the checks every such result must pass.
std::u16string ToUtf16(const std::string &text) {
  int32_t length = -7;
  VYWChar *units = VYUtf82Unicode(text.c_str(), &length);
  if (text.empty()) {
    FUZZ_CHECK(units == nullptr && length == 0, "the empty text must give null and 0");
    return std::u16string();
  }
  FUZZ_CHECK(units != nullptr, "VYUtf82Unicode gave null for %zu bytes", text.size());
  const std::u16string out = FromU16(units);
  FUZZ_CHECK(length >= 0 && out.size() == static_cast<size_t>(length),
             "reported length %d, units before the terminator %zu", length, out.size());
  FUZZ_CHECK(IsWellFormedUtf16(out), "VYUtf82Unicode made an unpaired surrogate");
  // The round trip through UTF-8, checked on the library's own block.
  const std::string back = ToUtf8(units);
  VYCallStdFree(units);
  if (IsWellFormedUtf8(text)) {
    FUZZ_CHECK(out.size() == vytest::ReferenceUtf16(text).size(),
               "unit count %zu for well-formed input", out.size());
    FUZZ_CHECK(back == text, "well-formed UTF-8 did not come back byte for byte");
  } else {
    FUZZ_CHECK(out.find(u'\uFFFD') != std::u16string::npos,
               "ill-formed input left no replacement character");
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // UTF-8 first.
  const std::string utf8(reinterpret_cast<const char *>(data),
                         strnlen(reinterpret_cast<const char *>(data), size));
  const std::u16string once = ToUtf16(utf8);
  if (!once.empty()) {
    // Converting a converted text again changes nothing.
    std::u16string terminated = once;
    terminated.push_back(0);
    const std::string again = ToUtf8(reinterpret_cast<const VYWChar *>(terminated.c_str()));
    FUZZ_CHECK(ToUtf16(again) == once, "a second round trip changed the text");
  }

  // Then the same bytes as UTF-16 units.
  std::u16string units;
  for (size_t i = 0; i + 1 < size; i += 2) {
    VYWChar unit;
    memcpy(&unit, data + i, sizeof unit);
    if (unit == 0) break;
    units.push_back(static_cast<char16_t>(unit));
  }
  const std::u16string expected = vytest::WithoutUnpairedSurrogates(units);
  std::u16string terminated = units;
  terminated.push_back(0);
  const std::string utf8Again = ToUtf8(reinterpret_cast<const VYWChar *>(terminated.c_str()));
  FUZZ_CHECK(ToUtf16(utf8Again) == expected,
             "UTF-16 -> UTF-8 -> UTF-16 is not the input with unpaired surrogates replaced");
  return 0;
}
