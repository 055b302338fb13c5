// Inputs with which a fuzz target once broke a property, kept as tests on every build (their
// inputs are seeds in fuzz/corpus/ as well).
#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/test_support.h"

namespace {

// fuzz_utf, replayed on the Windows build: a text ending in a lone lead byte of a three- or
// four-byte sequence came back from VYUtf82Unicode without its terminator (Wine's conversion,
// handed the text with its terminator, took the terminator into the malformed sequence), with
// a length one short, and a reader of the block ran past its end.
TEST(FuzzFindings, TextEndingInALoneLeadByteKeepsItsTerminator) {
  const struct {
    const char *utf8;
    std::u16string utf16;
  } cases[] = {
      {"\xE9", u"\uFFFD"},     {"A\xE9", u"A\uFFFD"},       {"\xF0", u"\uFFFD"},
      {"ab\xF4", u"ab\uFFFD"}, {"\xEF", u"\uFFFD"},         {"x\xE0", u"x\uFFFD"},
      {"\xE2\x82", u"\uFFFD"}, {"\xF0\x9F\x98", u"\uFFFD"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.utf8);
    int32_t length = -1;
    VYWChar *units = VYUtf82Unicode(c.utf8, &length);
    ASSERT_NE(nullptr, units);
    ASSERT_EQ(static_cast<int32_t>(c.utf16.size()), length);
    EXPECT_EQ(0, units[length]);  // the block holds length + 1 units
    EXPECT_EQ(c.utf16, vytest::FromU16(units));
    char *back = VYUnicode2Utf8(units);
    ASSERT_NE(nullptr, back);
    const std::string expected = std::string(c.utf8).substr(0, c.utf16.size() - 1) + "\xEF\xBF\xBD";
    EXPECT_EQ(expected, back);
    VYCallStdFree(back);
    VYCallStdFree(units);
  }
}

}  // namespace
