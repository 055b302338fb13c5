#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/test_support.h"

namespace {

using vytest::FromU16;
using vytest::U16;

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
  };
  for (const Case &c : cases) {
    int32_t length = -1;
    VYWChar *units = VYUtf82Unicode(c.utf8, &length);
    ASSERT_NE(nullptr, units) << c.utf8;
    EXPECT_EQ(static_cast<int32_t>(c.utf16.size()), length);
    EXPECT_EQ(c.utf16, FromU16(units));
    VYCallStdFree(units);
  }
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

}  // namespace
