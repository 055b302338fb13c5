// VYUniquePArray: clears, in place, every entry of a pointer array that repeats an earlier one.
#include "num/unique.h"

#include <stdint.h>
#include <string.h>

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

namespace {

// With the table at most half full a pass of random values takes about 1.5 probes per entry;
// far more means values that all collide, and the sort takes over. The budget stops at the
// largest count a size_t holds (reached only by 32-bit pointers, whose arrays are far shorter).
inline size_t ProbeBudget(size_t lookups) {
  constexpr size_t kLargest = (SIZE_MAX - 1024u) / 8u;
  return lookups > kLargest ? SIZE_MAX : 8u * lookups + 1024u;
}

// 32-bit x86 has too few registers to keep the budget and the mask beside what the loops over
// the entries hold: there the walk past other values goes out of line. Elsewhere a call would
// cost more than it saves.
#if defined(__i386__)
#define VY_UNIQUE_WALK __attribute__((noinline))
#else
#define VY_UNIQUE_WALK inline
#endif

// The walk past other values from the home slot `slot` of `value`, the rare case. False when
// the budget of probes has run out.
VY_UNIQUE_WALK bool WalkOn(void **entry, uintptr_t value, size_t slot, uintptr_t *slots,
                           unsigned bits, size_t *budget) {
  const size_t mask = (size_t{1} << bits) - 1u;
  for (;;) {
    if ((*budget)-- == 0) return false;
    slot = (slot + 1u) & mask;
    const uintptr_t seen = slots[slot];
    if (seen == 0) {
      slots[slot] = value;
      return true;
    }
    if (seen == value) {
      *entry = nullptr;
      return true;
    }
  }
}

// Looks `entry` up in the set: a new value goes in, a value seen before clears the entry.
// False when the budget of probes has run out.
inline bool Visit(void **entry, uintptr_t *slots, unsigned bits, size_t *budget) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(*entry);
  if (value == 0) return true;
  const size_t slot = HomeSlot(value, bits);
  const uintptr_t seen = slots[slot];
  if (seen == 0) {
    slots[slot] = value;
    return true;
  }
  if (seen == value) {
    *entry = nullptr;
    return true;
  }
  return WalkOn(entry, value, slot, slots, bits, budget);
}

}  // namespace

bool UniqueByHash(void **array, int32_t count, uintptr_t *slots, unsigned bits) {
  // Null never goes into the set, so a zero slot is an empty one.
  size_t budget = ProbeBudget(static_cast<size_t>(count));
  // A table larger than the first-level cache: ask for the slot of an entry a few places
  // ahead, so that its line is on the way while the current entries are handled. The entries
  // that have none ahead go in a second loop, so that the first one tests nothing more per
  // entry than its end.
  constexpr int32_t kAhead = 32;
  constexpr size_t kFirstLevelCache = size_t{32} << 10;
  void **entry = array;
  void **const end = array + count;
  if (count > kAhead && (size_t{1} << bits) > kFirstLevelCache / sizeof(uintptr_t)) {
    for (void **const last_ahead = end - kAhead; entry < last_ahead; ++entry) {
      __builtin_prefetch(&slots[HomeSlot(reinterpret_cast<uintptr_t>(entry[kAhead]), bits)]);
      if (!Visit(entry, slots, bits, &budget)) return false;
    }
  }
  for (; entry < end; ++entry) {
    if (!Visit(entry, slots, bits, &budget)) return false;
  }
  return true;
}

namespace {

// One block of UniqueInBlocks by hashing: `slots` (2^bits zeroed words, 2^bits >= 2 * size)
// holds 1 + the index of the first occurrence of each value of the block. False when the
// values collide too much; only true repeats have been cleared then.
bool BlockByHash(void **array, int32_t start, int32_t size, uintptr_t *slots, unsigned bits) {
  void **const block = array + start;
  const size_t mask = (size_t{1} << bits) - 1u;
  size_t budget = ProbeBudget(static_cast<size_t>(start) + static_cast<size_t>(size));
  for (int32_t i = 0; i < size; ++i) {
    void *const value = block[i];
    if (value == nullptr) continue;
    size_t slot = HomeSlot(reinterpret_cast<uintptr_t>(value), bits);
    for (;;) {
      const uintptr_t seen = slots[slot];
      if (seen == 0) {
        slots[slot] = static_cast<uintptr_t>(i) + 1u;
        break;
      }
      if (block[seen - 1] == value) {
        block[i] = nullptr;
        break;
      }
      if (budget-- == 0) return false;
      slot = (slot + 1u) & mask;
    }
  }
  // A value that occurs before the block clears its first occurrence in the block. That entry
  // then holds null and matches nothing, but its slot stays taken, so later searches still
  // pass over it.
  for (int32_t j = 0; j < start; ++j) {
    void *const value = array[j];
    if (value == nullptr) continue;
    size_t slot = HomeSlot(reinterpret_cast<uintptr_t>(value), bits);
    for (;;) {
      const uintptr_t seen = slots[slot];
      if (seen == 0) break;
      if (block[seen - 1] == value) {
        block[seen - 1] = nullptr;
        break;
      }
      if (budget-- == 0) return false;
      slot = (slot + 1u) & mask;
    }
  }
  return true;
}

}  // namespace

void BlockBySort(void **array, int32_t start, int32_t size, uintptr_t *pairs) {
  struct Pair {
    uintptr_t value;
    uintptr_t index;
  };
  static_assert(sizeof(Pair) == 2 * sizeof(uintptr_t), "a pair is two words");
  void **const block = array + start;
  Pair *const begin = reinterpret_cast<Pair *>(pairs);
  Pair *end = begin;
  for (int32_t i = 0; i < size; ++i) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(block[i]);
    if (value != 0) *end++ = Pair{value, static_cast<uintptr_t>(i)};
  }
  std::sort(begin, end, [](const Pair &a, const Pair &b) {
    return a.value != b.value ? a.value < b.value : a.index < b.index;
  });
  for (const Pair *p = begin; p != end; ++p) {
    if (p != begin && p[-1].value == p->value) block[p->index] = nullptr;
  }
  for (int32_t j = 0; j < start; ++j) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(array[j]);
    if (value == 0) continue;
    const Pair *first =
        std::lower_bound(static_cast<const Pair *>(begin), static_cast<const Pair *>(end), value,
                         [](const Pair &pair, uintptr_t wanted) { return pair.value < wanted; });
    if (first != end && first->value == value) block[first->index] = nullptr;
  }
}

void UniqueInBlocks(void **array, int32_t count, uintptr_t *slots, unsigned bits) {
  const size_t table = size_t{1} << bits;
  const int32_t block = static_cast<int32_t>(table / 2);
  int32_t start = 0;
  while (start < count) {
    const int32_t size = count - start < block ? count - start : block;
    memset(slots, 0, table * sizeof(uintptr_t));
    if (!BlockByHash(array, start, size, slots, bits)) BlockBySort(array, start, size, slots);
    start += size;
  }
}

}  // namespace num
}  // namespace vy

extern "C" {

VY_API void VY_CALL VYUniquePArray(void **array, int32_t count) {
  if (array == nullptr || count < 1) return;
  if (count <= vy::num::kScanMaxCount) {
    vy::num::UniqueByScan(array, count);
    return;
  }
  // A table of at least twice as many slots as entries (a power of two), which also holds the
  // pairs of the sort should the hashing give up.
  unsigned bits = 1;
  while ((uint64_t{1} << bits) < 2u * static_cast<uint64_t>(count)) ++bits;
  uintptr_t on_stack[size_t{1} << vy::num::kStackTableBits];
  uintptr_t *table = nullptr;
  unsigned table_bits = bits;
  if (bits <= vy::num::kStackTableBits) {
    table = on_stack;
    memset(table, 0, (size_t{1} << bits) * sizeof(uintptr_t));
  } else {
    // Else the largest table that can be had, down to the one on the stack, taking the array
    // in blocks that fit it.
    for (; table_bits > vy::num::kStackTableBits; --table_bits) {
      const uint64_t bytes = (uint64_t{1} << table_bits) * sizeof(uintptr_t);
      if (bytes > SIZE_MAX) continue;
      table = static_cast<uintptr_t *>(vy::common::AllocZeroed(static_cast<size_t>(bytes)));
      if (table != nullptr) break;
    }
    if (table == nullptr) table = on_stack;
  }
  if (table_bits == bits) {
    if (!vy::num::UniqueByHash(array, count, table, bits)) {
      vy::num::BlockBySort(array, 0, count, table);
    }
  } else {
    vy::num::UniqueInBlocks(array, count, table, table_bits);
  }
  if (table != on_stack) vy::common::Release(table);
}

}  // extern "C"
