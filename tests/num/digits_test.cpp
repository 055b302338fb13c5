#include <stdint.h>
#include <string.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"

namespace {

TEST(StringToInt, Examples) {
  struct Case {
    std::string digits;
    int32_t count;
    uint64_t expected;
  } cases[] = {
      {"123", 3, 123},
      {"123", 2, 12},  // only the first two bytes
      {"123", 0, 0},
      {"123", -1, 0},
      {"007", 3, 7},
      {"1a", 2, 59},                     // 'a' has the digit value 49
      {" 5", 2, 2405},                   // ' ' has the digit value 240
      {"-5", 2, 2535},                   // no sign: '-' has the digit value 253
      {std::string("12\0", 3), 3, 328},  // the 0 byte has the digit value 208
      {"9223372036854775807", 19, 9223372036854775807u},
      {"9999999999999999999", 19, 9999999999999999999u},
      // From the twentieth byte from the end on, a position adds 2^63 when its digit value is
      // odd and nothing when it is even.
      {"10000000000000000000", 20, 0x8000000000000000u},
      {"20000000000000000000", 20, 0},
      {"99999999999999999999", 20, 776627963145224191u},
      {"3" + std::string(19, '0'), 20, 0x8000000000000000u},
      {"11" + std::string(19, '0'), 21, 0},  // two odd high digits cancel
      {"1" + std::string(40, '0') + "42", 43, 0x8000000000000000u + 42},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(static_cast<int64_t>(c.expected), VYStringToInt(c.digits.data(), c.count))
        << '\'' << c.digits << "' count " << c.count;
  }
  EXPECT_EQ(-8446744073709551617, VYStringToInt("9999999999999999999", 19));
}

TEST(StringToInt, NothingIsReadForCountsBelowOne) {
  EXPECT_EQ(0, VYStringToInt(nullptr, 0));
  EXPECT_EQ(0, VYStringToInt(nullptr, INT32_MIN));
}

// Digit value times weight, position by position: 10^i exactly for i below 19 (reduced modulo
// 2^64 as it is built), 2^63 from there on.
uint64_t Reference(const std::string &digits) {
  uint64_t sum = 0;
  uint64_t power = 1;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    const uint64_t value = static_cast<uint8_t>(static_cast<uint8_t>(digits[n - 1 - i]) - 0x30);
    const uint64_t weight = i < 19 ? power : uint64_t{1} << 63;
    sum += value * weight;
    power *= 10;
  }
  return sum;
}

TEST(StringToInt, MatchesAPositionalSumOnRandomRuns) {
  std::mt19937 random(1222);
  for (int run = 0; run < 20000; ++run) {
    std::string digits(random() % 48 + 1, '\0');
    const bool only_digits = run % 2 == 0;
    for (char &c : digits) {
      c = only_digits ? static_cast<char>('0' + random() % 10) : static_cast<char>(random());
    }
    const int32_t count = static_cast<int32_t>(digits.size());
    ASSERT_EQ(static_cast<int64_t>(Reference(digits)), VYStringToInt(digits.data(), count))
        << "run " << run;
  }
}

// The largest digit value, 255 ('/'), and nines, at every length across the lengths where a
// run is summed in pieces (8 and 16 digits), the last exact position (19) and the positions
// beyond it: each piece of 8 holds its sum in 32 bits only just.
TEST(StringToInt, LargestDigitValuesAtEveryLength) {
  for (const char fill : {'/', '9', '\xFF'}) {
    for (size_t length = 1; length <= 48; ++length) {
      const std::string digits(length, fill);
      const int32_t count = static_cast<int32_t>(length);
      EXPECT_EQ(static_cast<int64_t>(Reference(digits)), VYStringToInt(digits.data(), count))
          << "byte " << static_cast<int>(static_cast<uint8_t>(fill)) << " length " << length;
    }
  }
}

}  // namespace
