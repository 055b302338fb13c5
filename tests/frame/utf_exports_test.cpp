// VYUtf82Unicode and VYUnicode2Utf8: well-formed texts, the block layout, malformed input in
// both directions, and a round trip over random well-formed texts.
//
// Inputs are copied into heap blocks of their exact size, so that AddressSanitizer reports any
// read past a terminator.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/seed.h"
#include "support/test_support.h"
#include "support/utf_text.h"

namespace {

using vytest::AppendCodePoint;
using vytest::ExactCopy;
using vytest::FromU16;
using vytest::Hex;
using vytest::IsWellFormedUtf16;
using vytest::RandomCodePoint;
using vytest::U16;
using vytest::Units;

#if defined(_WIN32)
constexpr bool kSystemConversion =
    true;  // MultiByteToWideChar decides what malformed input becomes
#else
constexpr bool kSystemConversion = false;
#endif

// Converts with VYUtf82Unicode and checks what holds for every non-empty input on every
// platform: a block, the reported length = the units before the terminator, well-formed
// UTF-16. Returns the units before the terminator.
std::u16string ToUtf16Checked(const std::string &utf8) {
  ExactCopy<char> input(utf8);
  int32_t length = -1;
  VYWChar *block = VYUtf82Unicode(input.data, &length);
  EXPECT_NE(nullptr, block) << Hex(utf8);
  if (block == nullptr) return std::u16string();
  const std::u16string units = FromU16(block);
  EXPECT_EQ(static_cast<int32_t>(units.size()), length) << Hex(utf8);
  EXPECT_TRUE(IsWellFormedUtf16(units)) << Hex(utf8) << " -> " << Hex(units);
  VYCallStdFree(block);
  return units;
}

// Converts with VYUnicode2Utf8 and checks the block: the text, its terminator and the spare
// 0 byte behind it. Returns the bytes before the terminator.
std::string ToUtf8Checked(const std::u16string &utf16) {
  ExactCopy<VYWChar> input(Units(utf16));
  char *block = VYUnicode2Utf8(input.data);
  EXPECT_NE(nullptr, block) << Hex(utf16);
  if (block == nullptr) return std::string();
  const std::string bytes = block;
  EXPECT_EQ('\0', block[bytes.size() + 1]) << "spare byte of " << Hex(utf16);
  VYCallStdFree(block);
  return bytes;
}

// ---- Well-formed text and the null cases.

TEST(Utf8ToUtf16, NullAndEmptyGiveNullAndZero) {
  int32_t length = 77;
  EXPECT_EQ(nullptr, VYUtf82Unicode(nullptr, &length));
  EXPECT_EQ(0, length);
  length = 77;
  EXPECT_EQ(nullptr, VYUtf82Unicode("", &length));
  EXPECT_EQ(0, length);
}

TEST(Utf8ToUtf16, WellFormedExamples) {
  struct Case {
    const char *utf8;
    std::u16string utf16;
  } cases[] = {
      {"A", u"A"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", u"\u007F\u0080\u07FF\u0800\uFFFF"},
      {"\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},  // either side of the surrogates
      {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0010FFFF"},
      {"\xEF\xBB\xBFx", u"\uFEFFx"},  // a byte-order mark is kept
      {"\xD0\x9F\xD1\x80\xD0\xB8 \xE4\xB8\xAD\xE6\x96\x87", u"\u041F\u0440\u0438 \u4E2D\u6587"},
  };
  for (const Case &c : cases) {
    ExactCopy<char> input(c.utf8);
    int32_t length = -1;
    VYWChar *units = VYUtf82Unicode(input.data, &length);
    ASSERT_NE(nullptr, units) << Hex(c.utf8);
    EXPECT_EQ(static_cast<int32_t>(c.utf16.size()), length) << Hex(c.utf8);
    EXPECT_EQ(c.utf16, FromU16(units)) << Hex(c.utf8);
    VYCallStdFree(units);
  }
}

TEST(Utf8ToUtf16, BlockIsTheTextAndOneTerminator) {
  int32_t length = -1;
  VYWChar *units = VYUtf82Unicode("A", &length);
  ASSERT_NE(nullptr, units);
  EXPECT_EQ(1, length);
  EXPECT_EQ(0x41, units[0]);
  EXPECT_EQ(0, units[1]);
  VYCallStdFree(units);
}

TEST(Utf8ToUtf16, EmbeddedNulEndsTheText) {
  int32_t length = -1;
  VYWChar *units = VYUtf82Unicode("ab\0cd", &length);
  ASSERT_NE(nullptr, units);
  EXPECT_EQ(2, length);
  EXPECT_EQ(u"ab", FromU16(units));
  VYCallStdFree(units);
}

TEST(Utf16ToUtf8, NullEmptyAndSpareByte) {
  char *from_null = VYUnicode2Utf8(nullptr);
  ASSERT_NE(nullptr, from_null);
  EXPECT_EQ('\0', from_null[0]);
  VYCallStdFree(from_null);

  const auto empty = U16(u"");
  char *from_empty = VYUnicode2Utf8(empty.data());
  ASSERT_NE(nullptr, from_empty);
  EXPECT_EQ('\0', from_empty[0]);
  EXPECT_EQ('\0', from_empty[1]);
  VYCallStdFree(from_empty);

  const auto e_acute = U16(u"\u00E9");
  char *utf8 = VYUnicode2Utf8(e_acute.data());
  ASSERT_NE(nullptr, utf8);
  EXPECT_EQ(0, memcmp(utf8, "\xC3\xA9\0\0", 4));
  VYCallStdFree(utf8);
}

TEST(Utf16ToUtf8, WellFormedExamples) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {u"A", "A"},
      {u"\u007F\u0080\u07FF\u0800\uFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {u"\uD7FF\uE000", "\xED\x9F\xBF\xEE\x80\x80"},
      {u"\U00010000\U0001F600\U0010FFFF", "\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
      {u"\uFEFF", "\xEF\xBB\xBF"},
  };
  for (const Case &c : cases) EXPECT_EQ(Hex(c.utf8), Hex(ToUtf8Checked(c.utf16)));
}

// ---- Malformed UTF-8: every maximal ill-formed subpart becomes one U+FFFD. The first four
// rows are the Unicode Standard's table of U+FFFD substitution examples (chapter 3).

struct Malformed {
  const char *what;
  const char *utf8;
  std::u16string utf16;
};

const Malformed kMalformed[] = {
    {"non-shortest forms", "\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41",
     u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\u0041"},
    {"encoded surrogates", "\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41",
     u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\u0041"},
    {"above U+10FFFF and stray bytes", "\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42",
     u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\u0041\uFFFD\uFFFD\u0042"},
    {"truncated sequences", "\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41",
     u"\uFFFD\uFFFD\uFFFD\uFFFD\u0041"},
    {"lone lead byte", "\xC3", u"\uFFFD"},
    {"lead byte before ASCII", "\xC3(", u"\uFFFD("},
    {"stray continuation bytes", "\x80\xBF\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"two-byte overlong leads", "\xC0\x80\xC1\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"lead bytes F5 to FF", "\xF5\x80\xF8\x88\x80\x80\x80\xFE\xFF",
     u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"three-byte sequence cut by the end", "a\xE2\x82", u"a\uFFFD"},
    {"four-byte sequence cut by the end", "a\xF0\x9F\x98", u"a\uFFFD"},
    {"four-byte sequence cut by a new lead", "\xF0\x9F\x98\xF0\x9F\x98\x80", u"\uFFFD\U0001F600"},
    {"highest encoded surrogate", "\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD"},
    {"just above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"overlong U+FFFF", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"malformed between characters", "\xC3\xA9\xA9\xE2\x82\xAC", u"\u00E9\uFFFD\u20AC"},
};

TEST(Utf8ToUtf16, MalformedSequencesBecomeReplacementCharacters) {
  for (const Malformed &c : kMalformed) {
    const std::u16string got = ToUtf16Checked(c.utf8);
    if (!kSystemConversion) {
      EXPECT_EQ(Hex(c.utf16), Hex(got)) << c.what << ": " << Hex(c.utf8);
    } else if (got != c.utf16) {
      // The system's conversion has the last word here; the properties above still hold.
      printf("[ system ] %s: %s -> %s (maximal subparts: %s)\n", c.what, Hex(c.utf8).c_str(),
             Hex(got).c_str(), Hex(c.utf16).c_str());
    }
  }
}

// Malformed input at every distance from the start, so that it meets the ASCII fast path at
// every alignment and the last byte falls on every block boundary.
TEST(Utf8ToUtf16, MalformedInputAfterAsciiRunsOfEveryLength) {
  const char *const tails[] = {"\xC3",         "\xE2\x82",         "\xF0\x9F\x98", "\x80",
                               "\xED\xA0\x80", "\xF0\x9F\x98\x80", "\xC3\xA9"};
  for (size_t run = 0; run < 40; ++run) {
    for (const char *tail : tails) {
      const std::string ascii(run, 'a');
      const std::u16string expect_head(run, u'a');
      const std::u16string tail_units = ToUtf16Checked(tail);
      const std::u16string got = ToUtf16Checked(ascii + tail + ascii);
      EXPECT_EQ(Hex(expect_head + tail_units + expect_head), Hex(got))
          << "run " << run << ", tail " << Hex(std::string(tail));
    }
  }
}

// ---- Unpaired surrogates on the way back become U+FFFD.

TEST(Utf16ToUtf8, UnpairedSurrogatesBecomeReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    const char *what;
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {"lone high", {0xD800}, r},
      {"lone low", {0xDC00}, r},
      {"high before ASCII", {0xD83D, 0x41}, r + "A"},
      {"low after ASCII", {0x41, 0xDFFF}, "A" + r},
      {"low then high", {0xDC00, 0xD800}, r + r},
      {"two highs, then a pair", {0xDBFF, 0xD83D, 0xDE00}, r + "\xF0\x9F\x98\x80"},
      {"high before a BMP character", {0xD800, 0x20AC}, r + "\xE2\x82\xAC"},
  };
  for (const Case &c : cases) {
    const std::string got = ToUtf8Checked(c.utf16);
    if (!kSystemConversion) {
      EXPECT_EQ(Hex(c.utf8), Hex(got)) << c.what;
    } else if (got != c.utf8) {
      printf("[ system ] %s: %s -> %s (replacement: %s)\n", c.what, Hex(c.utf16).c_str(),
             Hex(got).c_str(), Hex(c.utf8).c_str());
    }
  }
}

TEST(Utf16ToUtf8, SurrogatesAfterAsciiRunsOfEveryLength) {
  const std::u16string tails[] = {{0xD800}, {0xDC00}, {0xD83D, 0xDE00}, {0xE9}, {0x20AC}};
  for (size_t run = 0; run < 24; ++run) {
    for (const std::u16string &tail : tails) {
      const std::u16string ascii(run, u'a');
      const std::string expect =
          std::string(run, 'a') + ToUtf8Checked(tail) + std::string(run, 'a');
      EXPECT_EQ(Hex(expect), Hex(ToUtf8Checked(ascii + tail + ascii))) << "run " << run;
    }
  }
}

// ---- Long texts: 2^17 characters, more than a count kept in 16-bit lanes can hold at once,
// so such a count has to be gathered in rounds.

// "" when equal, else where the two first differ.
template <typename Text>
std::string Difference(const Text &expect, const Text &got) {
  if (expect == got) return "";
  size_t i = 0;
  while (i < expect.size() && i < got.size() && expect[i] == got[i]) ++i;
  return "lengths " + std::to_string(expect.size()) + " and " + std::to_string(got.size()) +
         ", first difference at " + std::to_string(i);
}

TEST(Utf8Utf16, LongTextsConvertWhole) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  } cases[] = {{u"\u4E00", "\xE4\xB8\x80"}, {u"\U0001F600", "\xF0\x9F\x98\x80"}};
  const size_t kCharacters = size_t{1} << 17;
  for (const Case &c : cases) {
    SCOPED_TRACE(Hex(c.utf8));
    std::u16string utf16;
    std::string utf8;
    for (size_t i = 0; i < kCharacters; ++i) {
      utf16 += c.utf16;
      utf8 += c.utf8;
    }
    ExactCopy<VYWChar> wide(Units(utf16));
    char *bytes = VYUnicode2Utf8(wide.data);
    ASSERT_NE(nullptr, bytes);
    const std::string got_utf8 = bytes;
    EXPECT_EQ("", Difference(utf8, got_utf8));
    VYCallStdFree(bytes);

    ExactCopy<char> narrow(utf8);
    int32_t length = -1;
    VYWChar *units = VYUtf82Unicode(narrow.data, &length);
    ASSERT_NE(nullptr, units);
    EXPECT_EQ(static_cast<int32_t>(utf16.size()), length);
    EXPECT_EQ("", Difference(utf16, FromU16(units)));
    VYCallStdFree(units);
  }
}

// ---- Round trip over random well-formed texts.

TEST(Utf8Utf16, RandomWellFormedTextsRoundTrip) {
  const uint32_t seed = vytest::Seed();
  SCOPED_TRACE(vytest::SeedNote(seed));
  std::mt19937 rng(seed);
  for (int text = 0; text < 2000 && !HasFailure(); ++text) {
    const int count = std::uniform_int_distribution<int>(1, 80)(rng);
    std::string utf8;
    std::u16string utf16;
    for (int i = 0; i < count; ++i) AppendCodePoint(RandomCodePoint(rng), &utf8, &utf16);
    const std::u16string units = ToUtf16Checked(utf8);
    EXPECT_EQ(Hex(utf16), Hex(units)) << Hex(utf8);
    EXPECT_EQ(Hex(utf8), Hex(ToUtf8Checked(units)));
  }
}

}  // namespace
