// The ways of clearing repeats inside VYUniquePArray, each against the scan, and the fall-back
// to the scan when no temporary memory can be had.
#include <stdint.h>
#include <stdlib.h>

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "num/unique.h"
#include "support/fault_heap.h"

namespace {

void *P(uintptr_t n) { return reinterpret_cast<void *>(n); }

std::vector<void *> RandomArray(std::mt19937 &random, size_t size, uint32_t pool) {
  std::vector<void *> array(size);
  for (void *&entry : array) {
    const uint32_t pick = random() % (pool + 1);
    entry = pick == 0 ? nullptr : P(uintptr_t{pick} * 16);
  }
  return array;
}

std::vector<void *> Scanned(std::vector<void *> array) {
  vy::num::UniqueByScan(array.data(), static_cast<int32_t>(array.size()));
  return array;
}

unsigned BitsFor(size_t count) {
  unsigned bits = 1;
  while ((size_t{1} << bits) < 2 * count) ++bits;
  return bits;
}

TEST(UniquePaths, HashAndSortMatchTheScan) {
  std::mt19937 random(61);
  for (size_t size : {1, 2, 40, 1000, 3000}) {
    for (uint32_t pool : {1u, 5u, 500u, 100000u}) {
      const std::vector<void *> input = RandomArray(random, size, pool);
      const std::vector<void *> expected = Scanned(input);

      std::vector<void *> hashed = input;
      const unsigned bits = BitsFor(size);
      std::vector<uintptr_t> slots(size_t{1} << bits, 0);
      ASSERT_TRUE(
          vy::num::UniqueByHash(hashed.data(), static_cast<int32_t>(size), slots.data(), bits));
      EXPECT_EQ(expected, hashed) << "hash, size " << size << " pool " << pool;

      std::vector<void *> sorted = input;
      std::vector<uintptr_t> pairs(2 * size);
      vy::num::UniqueBySort(sorted.data(), static_cast<int32_t>(size), pairs.data());
      EXPECT_EQ(expected, sorted) << "sort, size " << size << " pool " << pool;
    }
  }
}

// Values that all land in one slot: the hashing gives up part-way, having cleared only true
// repeats, and the sort finishes from there with the same result.
TEST(UniquePaths, CollidingValuesHandOverToTheSort) {
  const size_t size = 4000;
  const unsigned bits = BitsFor(size);
  // Values whose home slot is 0, found by trying.
  std::vector<uintptr_t> colliding;
  for (uintptr_t v = 1; colliding.size() < size / 2; ++v) {
    const uint64_t slot = (static_cast<uint64_t>(v) * 0x9E3779B97F4A7C15u) >> (64 - bits);
    if (slot == 0) colliding.push_back(v);
  }
  std::mt19937 random(62);
  std::vector<void *> input(size);
  for (void *&entry : input) entry = P(colliding[random() % colliding.size()]);
  const std::vector<void *> expected = Scanned(input);

  std::vector<void *> array = input;
  std::vector<uintptr_t> slots(size_t{1} << bits, 0);
  EXPECT_FALSE(vy::num::UniqueByHash(array.data(), static_cast<int32_t>(size), slots.data(), bits));
  vy::num::UniqueBySort(array.data(), static_cast<int32_t>(size), slots.data());
  EXPECT_EQ(expected, array);  // the sort finishes the half-done array

  array = input;
  VYUniquePArray(array.data(), static_cast<int32_t>(size));
  EXPECT_EQ(expected, array);
}

TEST(UniquePaths, WithoutTemporaryMemoryTheScanDoesIt) {
  std::mt19937 random(63);
  const std::vector<void *> input = RandomArray(random, 2000, 300);
  const std::vector<void *> expected = Scanned(input);
  std::vector<void *> array = input;
  {
    vytest::FaultHeap heap;
    heap.FailEvery();
    VYUniquePArray(array.data(), static_cast<int32_t>(array.size()));
  }
  EXPECT_EQ(expected, array);
}

}  // namespace
