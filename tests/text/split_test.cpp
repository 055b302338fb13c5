#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/seed.h"
#include "support/split_fields.h"

namespace {

using Pieces = std::vector<std::string>;
using vytest::Fields;

// Splits, checks that a null result goes with a count of 0 (whatever the count held), and
// releases every piece and then the array.
Pieces Split(const char *text, const char *delimiter) {
  int32_t count = 77;
  char **array = VYSplit(text, delimiter, &count);
  Pieces pieces;
  if (array == nullptr) {
    EXPECT_EQ(0, count);
    return pieces;
  }
  EXPECT_GT(count, 0);
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_NE(nullptr, array[i]);
    if (array[i] == nullptr) continue;
    pieces.push_back(array[i]);
    VYCallStdFree(array[i]);
  }
  VYCallStdFree(array);
  return pieces;
}

TEST(Split, CutsAtTheDelimiterAndDropsEmptyPieces) {
  struct Case {
    const char *text, *delimiter;
    Pieces expected;
  } const cases[] = {
      {"a,b,c", ",", {"a", "b", "c"}},
      {",a,,b,", ",", {"a", "b"}},
      {"a,", ",", {"a"}},
      {",", ",", {}},
      {",,", ",", {}},
      {"abc", ",", {"abc"}},
      {"", ",", {}},
      {"a b  c", " ", {"a", "b", "c"}},
      {"a", "", {}},
      {"abc", "", {}},
      {"", "", {}},
      {"key=value", "=", {"key", "value"}},
      {"a1234567890123456b,c", ",", {"a1234567890123456b", "c"}},
      {"A,a", "a", {"A,"}},  // case counts
      // A delimiter of several bytes is matched whole and resumes behind itself.
      {"a::b", "::", {"a", "b"}},
      {"a::b::", "::", {"a", "b"}},
      {"a<->b<->c", "<->", {"a", "b", "c"}},
      {"abc", "abc", {}},
      {"aaa", "aa", {"a"}},
      {"aaaa", "aa", {}},
      {"a:b", "::", {"a:b"}},
      {":::a", "::", {":a"}},
      {"ab", "abc", {"ab"}},
      {"x\xC3\xA9y\xC3z", "\xC3\xA9", {"x", "y\xC3z"}},
      {"\xFF\xFE", "\xFE", {"\xFF"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.expected, Split(c.text, c.delimiter))
        << "'" << c.text << "' / '" << c.delimiter << "'";
  }
}

TEST(Split, NullArgumentsGiveNoPieces) {
  int32_t count = 5;
  EXPECT_EQ(nullptr, VYSplit(nullptr, ",", &count));
  EXPECT_EQ(0, count);
  count = 5;
  EXPECT_EQ(nullptr, VYSplit("a,b", nullptr, &count));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, VYSplit("a,b", ",", nullptr));
}

TEST(Split, GivesExactlyTheNonEmptyFieldsOfRandomTexts) {
  const uint32_t seed = vytest::Seed();
  SCOPED_TRACE(vytest::SeedNote(seed));
  std::mt19937 random(seed);
  const std::string alphabet = "ab,,;:\xC3\xFF ";
  for (int round = 0; round < 2000; ++round) {
    // Every fourth text is long, and mostly 'a', so that pieces run across blocks of 64 bytes.
    const bool long_text = round % 4 == 0;
    std::string text(long_text ? random() % 400 : random() % 40, 'a');
    for (char &c : text) {
      if (!long_text || random() % 8 == 0) c = alphabet[random() % alphabet.size()];
    }
    const char one[2] = {alphabet[random() % alphabet.size()], '\0'};
    ASSERT_EQ(Fields(text, one[0]), Split(text.c_str(), one))
        << "'" << text << "' / '" << one << "'";
    std::string longer(2 + random() % 2, 'a');
    for (char &c : longer) c = alphabet[random() % 4];  // from "ab,," so that it recurs
    ASSERT_EQ(Fields(text, longer), Split(text.c_str(), longer.c_str()))
        << "'" << text << "' / '" << longer << "'";
  }
}

}  // namespace
