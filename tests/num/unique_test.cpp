#include <stdint.h>

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"

namespace {

// Addresses compared as values, never followed.
void *P(uintptr_t n) { return reinterpret_cast<void *>(n); }

// The straightforward way: each entry against every entry before it.
void Scan(std::vector<void *> &array) {
  for (size_t i = 1; i < array.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (array[j] != nullptr && array[j] == array[i]) {
        array[i] = nullptr;
        break;
      }
    }
  }
}

TEST(UniquePArray, Examples) {
  void *const p = P(0x1000), *const q = P(0x2000), *const r = P(0x3000), *const s = P(0x4000);
  struct Case {
    std::vector<void *> array, expected;
  } cases[] = {
      {{p, q, p, q, p}, {p, q, nullptr, nullptr, nullptr}},
      {{nullptr, nullptr, r, nullptr, r}, {nullptr, nullptr, r, nullptr, nullptr}},
      {{s, s, s, s}, {s, nullptr, nullptr, nullptr}},
      {{p, q, r}, {p, q, r}},
      {{p}, {p}},
  };
  for (Case &c : cases) {
    VYUniquePArray(c.array.data(), static_cast<int32_t>(c.array.size()));
    EXPECT_EQ(c.expected, c.array);
  }
}

TEST(UniquePArray, CountsBelowOneTouchNothing) {
  std::vector<void *> array = {P(8), P(8)};
  VYUniquePArray(array.data(), 0);
  VYUniquePArray(array.data(), -5);
  EXPECT_EQ(P(8), array[1]);
  VYUniquePArray(nullptr, 0);
  VYUniquePArray(nullptr, INT32_MIN);
}

TEST(UniquePArray, OnlyCountEntriesAreUsed) {
  std::vector<void *> array(100, P(16));
  VYUniquePArray(array.data(), 60);
  for (size_t i = 0; i < array.size(); ++i) {
    EXPECT_EQ(i == 0 || i >= 60 ? P(16) : nullptr, array[i]) << i;
  }
}

// Random arrays of every size up to a few thousand entries, from pools of values that make
// repeats rare, common or nearly universal, with nulls among them, against the scan.
TEST(UniquePArray, MatchesTheScanOnRandomArrays) {
  std::mt19937 random(6);
  const size_t sizes[] = {2, 3, 8, 9, 16, 20, 21, 22, 33, 64, 100, 1000, 4096, 5000};
  const uint32_t pools[] = {1, 2, 10, 1000, 1u << 30};
  for (size_t size : sizes) {
    for (uint32_t pool : pools) {
      for (int shift : {0, 3, 12}) {  // unaligned, pointer-aligned, page-aligned values
        std::vector<void *> array(size);
        for (void *&entry : array) {
          const uint32_t pick = random() % (pool + 1);
          entry = pick == 0 ? nullptr : P(uintptr_t{pick} << shift);
        }
        std::vector<void *> expected = array;
        Scan(expected);
        VYUniquePArray(array.data(), static_cast<int32_t>(array.size()));
        ASSERT_EQ(expected, array) << "size " << size << " pool " << pool << " shift " << shift;
      }
    }
  }
}

// Values at the top and bottom of the address range, all-ones included.
TEST(UniquePArray, ExtremeAddresses) {
  std::vector<void *> array;
  for (int round = 0; round < 3; ++round) {
    for (uintptr_t v = 1; v < 40; ++v) {
      array.push_back(P(v));
      array.push_back(P(~uintptr_t{0} - v + 1));
    }
  }
  std::vector<void *> expected = array;
  Scan(expected);
  VYUniquePArray(array.data(), static_cast<int32_t>(array.size()));
  EXPECT_EQ(expected, array);
}

}  // namespace
