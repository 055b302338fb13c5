// The ways of clearing repeats inside VYUniquePArray, each against the scan, and what it does
// when the table for the whole array cannot be had.
#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <random>
#include <set>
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
      vy::num::BlockBySort(sorted.data(), 0, static_cast<int32_t>(size), pairs.data());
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
    if (vy::num::HomeSlot(v, bits) == 0) colliding.push_back(v);
  }
  std::mt19937 random(62);
  std::vector<void *> input(size);
  for (void *&entry : input) entry = P(colliding[random() % colliding.size()]);
  const std::vector<void *> expected = Scanned(input);

  std::vector<void *> array = input;
  std::vector<uintptr_t> slots(size_t{1} << bits, 0);
  EXPECT_FALSE(vy::num::UniqueByHash(array.data(), static_cast<int32_t>(size), slots.data(), bits));
  vy::num::BlockBySort(array.data(), 0, static_cast<int32_t>(size), slots.data());
  EXPECT_EQ(expected, array);  // the sort finishes the half-done array

  array = input;
  VYUniquePArray(array.data(), static_cast<int32_t>(size));
  EXPECT_EQ(expected, array);
}

// Blocks of 2, 4, ... 32 entries, against the scan: repeats inside one block, across blocks,
// nulls, and an array that ends inside a block.
TEST(UniquePaths, BlocksMatchTheScan) {
  std::mt19937 random(64);
  for (unsigned bits = 2; bits <= 6; ++bits) {
    for (size_t size : {1, 3, 31, 32, 33, 1000, 3001}) {
      for (uint32_t pool : {1u, 5u, 100u, 100000u}) {
        const std::vector<void *> input = RandomArray(random, size, pool);
        std::vector<void *> array = input;
        std::vector<uintptr_t> slots(size_t{1} << bits, 0);
        vy::num::UniqueInBlocks(array.data(), static_cast<int32_t>(size), slots.data(), bits);
        EXPECT_EQ(Scanned(input), array) << "bits " << bits << " size " << size << " pool " << pool;
      }
    }
  }
}

// Values that all share one home slot of a table of 64: every look-up walks the block's whole
// run of slots, so the later blocks run out of probes and are sorted instead.
TEST(UniquePaths, CollidingBlocksAreSorted) {
  constexpr unsigned kBits = 6;
  std::vector<uintptr_t> colliding;
  for (uintptr_t v = 1; colliding.size() < 200; ++v) {
    if (vy::num::HomeSlot(v, kBits) == 0) colliding.push_back(v);
  }
  std::mt19937 random(65);
  std::vector<void *> input(3000);
  for (void *&entry : input) entry = P(colliding[random() % colliding.size()]);
  std::vector<void *> array = input;
  std::vector<uintptr_t> slots(size_t{1} << kBits);
  vy::num::UniqueInBlocks(array.data(), static_cast<int32_t>(input.size()), slots.data(), kBits);
  EXPECT_EQ(Scanned(input), array);
}

// The first occurrence of every value stays: the plain definition, for arrays too long to
// scan.
std::vector<void *> FirstOccurrences(std::vector<void *> array) {
  std::set<void *> seen;
  for (void *&entry : array) {
    if (entry != nullptr && !seen.insert(entry).second) entry = nullptr;
  }
  return array;
}

// Without the table for the whole array, the largest one that can be had; without any, the one
// on the stack. Either way the result is the same.
TEST(UniquePaths, UnderMemoryPressureTheLargestTableDoesIt) {
  std::mt19937 random(63);
  struct Case {
    size_t size, limit, table;  // table: the request expected to be granted, 0 for none
  } cases[] = {
      {100000, 16384, 16384},              // halved from 2 MiB down to 16 KiB
      {100000, (1u << 20) + 5, 1u << 20},  // one halving
      {20000, 0, 0},                       // nothing: the stack
      {2000, 0, 0},
  };
  for (const Case &c : cases) {
    const std::vector<void *> input =
        RandomArray(random, c.size, static_cast<uint32_t>(c.size / 3));
    std::vector<void *> array = input;
    size_t largest = 0;  // the largest request granted
    {
      vytest::FaultHeap heap;
      heap.FailAbove(c.limit);
      VYUniquePArray(array.data(), static_cast<int32_t>(array.size()));
      for (const vytest::FaultHeap::Block &block : heap.granted()) {
        largest = std::max(largest, block.bytes);
      }
    }
    EXPECT_EQ(FirstOccurrences(input), array) << "size " << c.size << " limit " << c.limit;
    EXPECT_EQ(c.table, largest) << "size " << c.size;
  }
}

}  // namespace
