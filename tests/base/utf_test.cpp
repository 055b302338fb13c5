// The portable codec (src/base/utf.h), called directly on both builds: what the size query
// and a short room give, and, over random texts, its results for ill-formed input against the
// plain reference of support/utf_text.h. The export tests (tests/frame/utf_exports_test.cpp) meet
// it only on Linux; the Windows exports convert with the system's routines.
#include <stddef.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "base/utf.h"
#include "support/seed.h"
#include "support/test_support.h"
#include "support/utf_text.h"

namespace {

using vytest::AppendCodePoint;
using vytest::ExactCopy;
using vytest::Hex;
using vytest::kMalformedUtf8;
using vytest::kMalformedUtf8Count;
using vytest::RandomCodePoint;
using vytest::ReferenceUtf16;
using vytest::ReferenceUtf8;
using vytest::Units;

// The conversion of an exact copy of `text` into a room of the size the query gives, which must
// be the count written. Returns the units before the terminator.
template <typename Unit, typename Src>
std::basic_string<Unit> Convert(int (*convert)(const Src *, Unit *, int),
                                const std::basic_string<Src> &text) {
  ExactCopy<Src> input(text);
  const int needed = convert(input.data, nullptr, 0);
  EXPECT_GE(needed, 1);
  if (needed < 1) return {};
  std::vector<Unit> out(static_cast<size_t>(needed), Unit(0x5A));
  EXPECT_EQ(needed, convert(input.data, out.data(), needed));
  EXPECT_EQ(Unit(0), out.back());
  return std::basic_string<Unit>(out.data(), out.size() - 1);
}

std::u16string Codec16(const std::string &utf8) {
  const std::basic_string<VYWChar> units = Convert(vy::base::Utf8ToUtf16, utf8);
  return std::u16string(units.begin(), units.end());
}

std::string Codec8(const std::u16string &utf16) {
  return Convert(vy::base::Utf16ToUtf8, Units(utf16));
}

TEST(Codec, NullTextsAndImpossibleRooms) {
  VYWChar units[4] = {7, 7, 7, 7};
  char bytes[4] = {7, 7, 7, 7};
  const VYWChar a[] = {'a', 0};
  const VYWChar empty[] = {0};
  EXPECT_EQ(0, vy::base::Utf8ToUtf16(nullptr, nullptr, 0));
  EXPECT_EQ(0, vy::base::Utf8ToUtf16(nullptr, units, 4));
  EXPECT_EQ(0, vy::base::Utf8ToUtf16("a", units, -1));
  EXPECT_EQ(0, vy::base::Utf8ToUtf16("a", nullptr, 4));  // a capacity, but no buffer
  EXPECT_EQ(0, vy::base::Utf16ToUtf8(nullptr, nullptr, 0));
  EXPECT_EQ(0, vy::base::Utf16ToUtf8(nullptr, bytes, 4));
  EXPECT_EQ(0, vy::base::Utf16ToUtf8(a, bytes, -1));
  EXPECT_EQ(0, vy::base::Utf16ToUtf8(a, nullptr, 4));
  EXPECT_EQ(7, units[0]);
  EXPECT_EQ(7, bytes[0]);
  // The empty text needs and gets its terminator.
  EXPECT_EQ(1, vy::base::Utf8ToUtf16("", nullptr, 0));
  EXPECT_EQ(1, vy::base::Utf8ToUtf16("", units, 1));
  EXPECT_EQ(0, units[0]);
  EXPECT_EQ(1, vy::base::Utf16ToUtf8(empty, nullptr, 0));
  EXPECT_EQ(1, vy::base::Utf16ToUtf8(empty, bytes, 1));
  EXPECT_EQ(0, bytes[0]);
}

// ---- Less room than the text needs: 0, and nothing written at or past the room given.

constexpr size_t kGuard = 64;  // marker units behind the capacity, past any vector store

// The text in both forms: ASCII runs and mixed characters long enough for the block paths, a
// run of 3-byte characters, and characters of 2, 3 and 4 bytes (a surrogate pair) to cut.
struct Text {
  std::string utf8;
  std::u16string utf16;
};

Text MixedText() {
  Text t{"abcdefghijklmnopqrstuvwx", u"abcdefghijklmnopqrstuvwx"};
  for (int i = 0; i < 6; ++i) {
    t.utf8 += "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    t.utf16 += u"\u00E9\u20AC\U0001F600";
  }
  for (int i = 0; i < 10; ++i) {
    t.utf8 += "\xE4\xB8\x80";
    t.utf16 += u"\u4E00";
  }
  t.utf8 += "0123456789\xF0\x9F\x98\x80";
  t.utf16 += u"0123456789\U0001F600";
  return t;
}

// Converts src into a buffer of every capacity up to the one it needs (the result and its
// terminator), each followed by markers.
template <typename Src, typename Unit>
void EveryCapacity(int (*convert)(const Src *, Unit *, int), const Src *src,
                   const std::basic_string<Unit> &expect, Unit marker) {
  const size_t needed = expect.size() + 1;
  for (size_t capacity = 0; capacity <= needed; ++capacity) {
    SCOPED_TRACE("capacity " + std::to_string(capacity) + " of " + std::to_string(needed));
    std::vector<Unit> buffer(capacity + kGuard, marker);
    const int written = convert(src, buffer.data(), static_cast<int>(capacity));
    if (capacity < needed) {
      EXPECT_EQ(0, written);
    } else {
      EXPECT_EQ(static_cast<int>(needed), written);
      EXPECT_TRUE(std::basic_string<Unit>(buffer.data(), needed) ==
                  expect + std::basic_string<Unit>(1, Unit(0)));
    }
    size_t overwritten = 0;
    for (size_t i = capacity; i < buffer.size(); ++i) overwritten += buffer[i] != marker;
    EXPECT_EQ(0u, overwritten);
  }
}

TEST(Codec, Utf8ToUtf16StaysWithinTheCapacity) {
  const Text text = MixedText();
  const std::basic_string<VYWChar> units(text.utf16.begin(), text.utf16.end());
  EveryCapacity<char, VYWChar>(vy::base::Utf8ToUtf16, text.utf8.c_str(), units, 0xA5A5);
}

TEST(Codec, Utf16ToUtf8StaysWithinTheCapacity) {
  const Text text = MixedText();
  const std::basic_string<VYWChar> units(text.utf16.begin(), text.utf16.end());
  EveryCapacity<VYWChar, char>(vy::base::Utf16ToUtf8, units.c_str(), text.utf8,
                               static_cast<char>(0xA5));
}

// ---- Random ill-formed input against the reference.

TEST(Codec, RandomMalformedTextsGiveTheMaximalSubpartResult) {
  const uint32_t seed = vytest::Seed();
  SCOPED_TRACE(vytest::SeedNote(seed));
  std::mt19937 rng(seed);
  // Mostly well-formed characters with malformed pieces (support/utf_text.h) at a varying
  // rate.
  const int count = static_cast<int>(kMalformedUtf8Count);
  const int rates[] = {0, 2, 10, 50};  // percent
  for (int text = 0; text < 4000 && !HasFailure(); ++text) {
    const int rate = rates[text % 4];
    std::string utf8;
    std::u16string ignored;
    const int length = std::uniform_int_distribution<int>(1, 100)(rng);
    for (int i = 0; i < length; ++i) {
      if (std::uniform_int_distribution<int>(0, 99)(rng) < rate) {
        utf8 += kMalformedUtf8[std::uniform_int_distribution<int>(0, count - 1)(rng)];
      } else {
        AppendCodePoint(RandomCodePoint(rng), &utf8, &ignored);
      }
    }
    EXPECT_EQ(Hex(ReferenceUtf16(utf8)), Hex(Codec16(utf8))) << Hex(utf8);
  }
}

TEST(Codec, RandomUnitsGiveReplacementForEveryUnpairedSurrogate) {
  const uint32_t seed = vytest::Seed();
  SCOPED_TRACE(vytest::SeedNote(seed));
  std::mt19937 rng(seed);
  const char16_t units[] = {u'a',   0x7F,   0x80,   0x7FF,  0x800,  0xD7FF, 0xD800,
                            0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF, u'z'};
  const int count = sizeof(units) / sizeof(units[0]);
  for (int text = 0; text < 3000 && !HasFailure(); ++text) {
    std::u16string utf16;
    const int length = std::uniform_int_distribution<int>(1, 100)(rng);
    for (int i = 0; i < length; ++i) {
      // Runs of ASCII now and then, to reach the block paths.
      if (std::uniform_int_distribution<int>(0, 9)(rng) == 0) utf16 += u"abcdefghijk";
      utf16 += units[std::uniform_int_distribution<int>(0, count - 1)(rng)];
    }
    EXPECT_EQ(Hex(ReferenceUtf8(utf16)), Hex(Codec8(utf16))) << Hex(utf16);
  }
}

}  // namespace
