// The UTF-8 well-formedness test that every path and mode passes (src/base/utf8_check.h), on
// both builds.
#include <gtest/gtest.h>

#include "base/utf8_check.h"

namespace {

TEST(WellFormedUtf8, SequencesAtTheEdgesOfEachRange) {
  const struct {
    const char *text;
    bool well_formed;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"\x7F", true},
      {"\xC2\x80", true},
      {"\xDF\xBF", true},
      {"\xE0\xA0\x80", true},
      {"\xEC\xBF\xBF", true},
      {"\xED\x9F\xBF", true},  // U+D7FF, below the surrogates
      {"\xEE\x80\x80", true},  // U+E000, above them
      {"\xEF\xBF\xBD", true},  // U+FFFD itself
      {"\xF0\x90\x80\x80", true},
      {"\xF3\xBF\xBF\xBF", true},
      {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", true},
      {"\x80", false},  // stray continuation bytes
      {"\xBF", false},
      {"\xC3\xA9\xA9", false},
      {"\xC0\x80", false},  // overlong forms
      {"\xC1\xBF", false},
      {"\xE0\x9F\xBF", false},
      {"\xF0\x8F\xBF\xBF", false},
      {"\xED\xA0\x80", false},  // encoded surrogates
      {"\xED\xBF\xBF", false},
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xF8\x88\x80\x80\x80", false},
      {"\xFE", false},
      {"\xFF", false},
      {"\xC2", false},  // cut short by the end or by another character
      {"\xC2z", false},
      {"\xE1\x80", false},
      {"\xE1\x80z", false},
      {"\xF0\x90\x80", false},
      {"\xF0\x90\x80z", false},
      {"caf\xE9", false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.well_formed, vy::base::IsWellFormedUtf8(c.text)) << testing::PrintToString(c.text);
  }
  EXPECT_FALSE(vy::base::IsWellFormedUtf8(nullptr));
}

}  // namespace
