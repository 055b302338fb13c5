// VYUniquePArray: clears, in place, every entry of a pointer array that repeats an earlier one.
#include "num/unique.h"

#include <stdint.h>

#include <algorithm>

#include "VY_Tool.h"
#include "common/heap.h"

namespace vy {
namespace num {

void UniqueByScan(void **array, int32_t count) {
  for (int32_t i = 1; i < count; ++i) {
    void *const value = array[i];
    if (value == nullptr) continue;  // an empty place matches nothing
    for (int32_t j = 0; j < i; ++j) {
      if (array[j] == value) {
        array[i] = nullptr;
        break;
      }
    }
  }
}

bool UniqueByHash(void **array, int32_t count, uintptr_t *slots, unsigned bits) {
  // Null never goes into the set, so a zero slot is an empty one. Multiplying by 2^64 / phi and
  // keeping the top bits spreads aligned addresses evenly over the table.
  const uint64_t mask = (uint64_t{1} << bits) - 1u;
  const unsigned shift = 64u - bits;
  // With the table at most half full a pass of random values takes about 1.5 probes per entry;
  // far more means values that all collide, and the sort takes over.
  uint64_t budget = 8u * static_cast<uint64_t>(count) + 1024u;
  const auto home = [shift](uintptr_t value) {
    return (static_cast<uint64_t>(value) * 0x9E3779B97F4A7C15u) >> shift;
  };
  // Large tables live beyond the caches: ask for the slot of an entry a few places ahead, so
  // that its line is on the way while the current entries are handled.
  constexpr int32_t kAhead = 32;
  for (int32_t i = 0; i < count; ++i) {
    if (i + kAhead < count) {
      __builtin_prefetch(&slots[home(reinterpret_cast<uintptr_t>(array[i + kAhead]))]);
    }
    const uintptr_t value = reinterpret_cast<uintptr_t>(array[i]);
    if (value == 0) continue;
    uint64_t slot = home(value);
    for (;;) {
      const uintptr_t seen = slots[slot];
      if (seen == 0) {
        slots[slot] = value;
        break;
      }
      if (seen == value) {
        array[i] = nullptr;
        break;
      }
      if (budget-- == 0) return false;
      slot = (slot + 1u) & mask;
    }
  }
  return true;
}

void UniqueBySort(void **array, int32_t count, uintptr_t *pairs) {
  struct Pair {
    uintptr_t value;
    uintptr_t index;
  };
  static_assert(sizeof(Pair) == 2 * sizeof(uintptr_t), "a pair is two words");
  Pair *const begin = reinterpret_cast<Pair *>(pairs);
  Pair *end = begin;
  for (int32_t i = 0; i < count; ++i) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(array[i]);
    if (value != 0) *end++ = Pair{value, static_cast<uintptr_t>(i)};
  }
  std::sort(begin, end, [](const Pair &a, const Pair &b) {
    return a.value != b.value ? a.value < b.value : a.index < b.index;
  });
  for (const Pair *p = begin; p != end; ++p) {
    if (p != begin && p[-1].value == p->value) array[p->index] = nullptr;
  }
}

}  // namespace num
}  // namespace vy

extern "C" {

VY_API void VY_CALL VYUniquePArray(void **array, int32_t count) {
  if (count < 1) return;
  if (count <= vy::num::kScanMaxCount) {
    vy::num::UniqueByScan(array, count);
    return;
  }
  // A table of at least twice as many slots as entries (a power of two), which also holds the
  // pairs of the sort should the hashing give up.
  unsigned bits = 1;
  while ((uint64_t{1} << bits) < 2u * static_cast<uint64_t>(count)) ++bits;
  const uint64_t bytes = (uint64_t{1} << bits) * sizeof(uintptr_t);
  void *table = nullptr;
  if (bytes <= SIZE_MAX) table = vy::common::AllocZeroed(static_cast<size_t>(bytes));
  if (table == nullptr) {
    vy::num::UniqueByScan(array, count);
    return;
  }
  uintptr_t *const words = static_cast<uintptr_t *>(table);
  if (!vy::num::UniqueByHash(array, count, words, bits)) {
    vy::num::UniqueBySort(array, count, words);
  }
  vy::common::Release(table);
}

}  // extern "C"
