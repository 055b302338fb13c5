// Conversions of texts beyond 2 GiB, on the 64-bit Windows build (the 32-bit one has no room for
// them; the Linux builds leave them out for their sanitizer and Valgrind runs): a UTF-16 result
// of more than 2 GiB, whose length still fits the 32-bit count, and the way back from it.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/memory.h"

namespace {

#if defined(_WIN64)

// "e-acute, x * kRunA, U+1F600, x * kRunB, U+4E00": the smiley's surrogate pair stands on both
// sides of unit 2^30, the 2 GiB mark of the UTF-16 block.
const size_t kRunA = (size_t{1} << 30) - 2;
const size_t kRunB = size_t{1} << 20;
const size_t kUnits = 1 + kRunA + 2 + kRunB + 1;
const size_t kBytes = 2 + kRunA + 4 + kRunB + 3;

// How many of `count` elements from `text` are not 'x'.
template <typename Unit>
size_t NotX(const Unit *text, size_t count) {
  size_t others = 0;
  for (size_t i = 0; i < count; ++i) others += text[i] != Unit{'x'};
  return others;
}

TEST(UtfLarge, ResultOverTwoGiBAndBack) {
  const std::string why = vytest::LacksMemory(kBytes + 2 * kUnits);
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_GT((kUnits + 1) * sizeof(VYWChar), size_t{1} << 31);
  ASSERT_LE(kUnits, size_t{INT32_MAX});

  int32_t length = -1;
  VYWChar *wide = nullptr;
  {
    std::string text;
    text.reserve(kBytes);
    text += "\xC3\xA9";
    text.append(kRunA, 'x');
    text += "\xF0\x9F\x98\x80";
    text.append(kRunB, 'x');
    text += "\xE4\xB8\x80";
    ASSERT_EQ(kBytes, text.size());
    wide = VYUtf82Unicode(text.c_str(), &length);
  }
  ASSERT_NE(nullptr, wide);
  EXPECT_EQ(static_cast<int32_t>(kUnits), length);
  EXPECT_EQ(0xE9, wide[0]);
  EXPECT_EQ(0u, NotX(wide + 1, kRunA));
  EXPECT_EQ(0xD83D, wide[1 + kRunA]);
  EXPECT_EQ(0xDE00, wide[2 + kRunA]);
  EXPECT_EQ(0u, NotX(wide + 3 + kRunA, kRunB));
  EXPECT_EQ(0x4E00, wide[kUnits - 1]);
  EXPECT_EQ(0, wide[kUnits]);

  char *back = VYUnicode2Utf8(wide);
  VYCallStdFree(wide);
  ASSERT_NE(nullptr, back);
  ASSERT_EQ(kBytes, strlen(back));
  EXPECT_EQ(0, memcmp(back, "\xC3\xA9", 2));
  EXPECT_EQ(0u, NotX(back + 2, kRunA));
  EXPECT_EQ(0, memcmp(back + 2 + kRunA, "\xF0\x9F\x98\x80", 4));
  EXPECT_EQ(0u, NotX(back + 6 + kRunA, kRunB));
  EXPECT_EQ(0, memcmp(back + 6 + kRunA + kRunB, "\xE4\xB8\x80", 4)) << "and the terminator";
  EXPECT_EQ(0, back[kBytes + 1]) << "the spare 0 byte";
  VYCallStdFree(back);
}

// One unit or byte past what the 32-bit counts hold: a UTF-8 result of 2^31 - 1 bytes (the
// terminator makes it 2^31) gives the empty text, and a UTF-8 text of 2^31 - 1 bytes null.
TEST(UtfLarge, TextsBeyondTheCountsAreRefused) {
  const size_t kMost = INT32_MAX;
  const size_t kCjk = kMost / 3;  // each U+4E00 is 3 bytes; one 'x' makes kMost
  const std::string why = vytest::LacksMemory(2 * (kCjk + 2) + kMost);
  if (!why.empty()) GTEST_SKIP() << why;
  {
    std::vector<VYWChar> wide(kCjk + 2, 0x4E00);
    wide[kCjk] = 'x';
    wide[kCjk + 1] = 0;
    char *bytes = VYUnicode2Utf8(wide.data());
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(0, bytes[0]);
    VYCallStdFree(bytes);
  }
  std::string text(kMost, 'x');
  int32_t length = -1;
  EXPECT_EQ(nullptr, VYUtf82Unicode(text.c_str(), &length));
  EXPECT_EQ(0, length);
}

#endif

}  // namespace
