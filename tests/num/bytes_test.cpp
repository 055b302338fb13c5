/*
 * Checks that VYCharArrayToInt reads count bytes with the most significant first and wraps the
 * result to 32 bits. Runs longer than four bytes fold: the byte k places from the end is shifted
 * by 8 * (k % 4) and added. Worked examples come first, then random runs against a sum kept in 64
 * bits.
 */
#include <stdint.h>

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"

namespace {

TEST(CharArrayToInt, Examples) {
  struct Case {
    std::vector<unsigned char> bytes;
    int32_t count;
    uint32_t expected;
  } cases[] = {
      {{0x12, 0x34}, 2, 0x1234u},
      {{0x12, 0x34, 0x56, 0x78}, 4, 0x12345678u},
      {{0x01, 0x02, 0x03}, 3, 0x10203u},
      {{0xFF}, 1, 0xFFu},
      {{0x80, 0x00, 0x00, 0x00}, 4, 0x80000000u},
      {{0x01, 0x02, 0x03, 0x04, 0x05}, 5, 0x02030406u},  // the fifth byte from the end folds back
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 5, 0xFEu},        // 0xFFFFFFFF + 0xFF wraps
      {{0x12, 0x34, 0x56}, 2, 0x1234u},                  // only count bytes are read
      {{0x00, 0x00, 0x12}, 3, 0x12u},                    // zero bytes are used like any other
      {{0x12, 0x34}, 0, 0u},
      {{0x12, 0x34}, -1, 0u},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(static_cast<int32_t>(c.expected), VYCharArrayToInt(c.bytes.data(), c.count))
        << "count " << c.count;
  }
  // The bytes 80 00 00 00 set only the top bit, which is the sign.
  EXPECT_EQ(INT32_MIN, VYCharArrayToInt(cases[4].bytes.data(), 4));
}

TEST(CharArrayToInt, NothingIsReadForCountsBelowOne) {
  EXPECT_EQ(0, VYCharArrayToInt(nullptr, 0));
  EXPECT_EQ(0, VYCharArrayToInt(nullptr, INT32_MIN));
}

// Every byte's full contribution, added in 64 bits and reduced at the end.
uint32_t Reference(const std::vector<unsigned char> &bytes) {
  // At 64 bytes each shift occurs 16 times, so the sum stays below 2^36 and cannot overflow.
  uint64_t sum = 0;
  const size_t n = bytes.size();
  for (size_t k = 0; k < n; ++k) sum += uint64_t{bytes[n - 1 - k]} << (8 * (k % 4));
  return static_cast<uint32_t>(sum);
}

TEST(CharArrayToInt, MatchesAWideSumOnRandomRuns) {
  std::mt19937 random(20261222);
  for (int run = 0; run < 20000; ++run) {
    // Lengths run from 1 to 64, so most runs fold; the fixed seed repeats the same runs each time.
    std::vector<unsigned char> bytes(random() % 64 + 1);
    for (unsigned char &b : bytes) b = static_cast<unsigned char>(random());
    const int32_t count = static_cast<int32_t>(bytes.size());
    ASSERT_EQ(static_cast<int32_t>(Reference(bytes)), VYCharArrayToInt(bytes.data(), count))
        << "run " << run;
  }
}

}  // namespace
