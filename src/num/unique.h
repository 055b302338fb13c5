// unique.h -- the ways VYUniquePArray clears repeated entries, each giving the same result:
// the first occurrence of every non-null value stays, every later one becomes null, and no
// entry moves.
#ifndef VY_NUM_UNIQUE_H
#define VY_NUM_UNIQUE_H

#include <stddef.h>
#include <stdint.h>

namespace vy {
namespace num {

// A value's first slot in a table of 2^bits (1 <= bits <= the width of a pointer): the value
// times 2^w / phi in the pointer's own width w, of which the top bits are kept, spreads aligned
// addresses evenly over the table. 32-bit pointers take a 32-bit product, one multiplication.
inline size_t HomeSlot(uintptr_t value, unsigned bits) {
  if constexpr (sizeof(uintptr_t) == 8) {
    return static_cast<size_t>((static_cast<uint64_t>(value) * 0x9E3779B97F4A7C15u) >>
                               (64u - bits));
  } else {
    return static_cast<size_t>((static_cast<uint32_t>(value) * 0x9E3779B9u) >> (32u - bits));
  }
}

// Compares each entry with every entry before it: no memory, count^2 / 2 comparisons. The
// fastest way for short arrays.
void UniqueByScan(void **array, int32_t count);

// One pass over the array with an open-addressing set of the values seen so far. `slots` is
// 2^bits zeroed words with 2^bits >= 2 * count. Gives up and returns false (having cleared
// only true repeats) when the values collide so much that the pass stops being linear.
bool UniqueByHash(void **array, int32_t count, uintptr_t *slots, unsigned bits);

// The `size` entries from `start` by sorting their (value, index) pairs, n log n in every
// case: clears all but the first index of every value in them, and every entry that repeats
// one of the `start` entries before them. `pairs` has room for 2 * size words. From 0 over the
// whole array, it is the way when the hashing gives up.
void BlockBySort(void **array, int32_t start, int32_t size, uintptr_t *pairs);

// The way for a table too small for the whole array (2^bits words, 2^bits < 2 * count): the
// array goes in blocks of 2^(bits - 1) entries. The first occurrences of each block's values
// go into the table, and every entry before the block is looked up there, so the time grows
// as count^2 / 2^bits. A block whose values collide too much is sorted instead.
void UniqueInBlocks(void **array, int32_t count, uintptr_t *slots, unsigned bits);

// Up to this count the scan is quicker than setting up a table (measured: from 9 entries a
// table on the stack wins, by 1.3x at 16).
constexpr int32_t kScanMaxCount = 8;

// The table kept on the stack: used for arrays that it fits, and when no larger one can be
// had (8 KiB with 64-bit pointers).
constexpr unsigned kStackTableBits = 10;

}  // namespace num
}  // namespace vy

#endif  // VY_NUM_UNIQUE_H
