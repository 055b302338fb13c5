// host_work.h -- the work a host does itself, as the baselines of the Linux and the Windows
// benchmarks both do it: the same loops on both, so that the two report the same comparison.
//
//   vybench::SplitByHost(text, size, ',');     // memchr walk, malloc + memcpy per piece
//   vybench::HashSet(array, count);            // the de-dup of a host hash set
#ifndef VY_BENCH_SUPPORT_HOST_WORK_H
#define VY_BENCH_SUPPORT_HOST_WORK_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "support/rounds.h"

namespace vybench {

// The pieces between the bytes `cut` of text[0, size), each in a block of its own, in an array
// of at most one piece for every two bytes plus one; kept, then released.
inline void SplitByHost(const char *text, size_t size, char cut) {
  const char *const end = text + size;
  char **array = static_cast<char **>(malloc((size / 2 + 1) * sizeof(char *)));
  size_t count = 0;
  for (const char *start = text; start < end;) {
    const char *found =
        static_cast<const char *>(memchr(start, cut, static_cast<size_t>(end - start)));
    const char *stop = found != nullptr ? found : end;
    if (stop > start) {
      const size_t length = static_cast<size_t>(stop - start);
      char *piece = static_cast<char *>(malloc(length + 1));
      memcpy(piece, start, length);
      piece[length] = '\0';
      array[count++] = piece;
    }
    start = stop + 1;
  }
  Keep(array);
  for (size_t i = 0; i < count; ++i) free(array[i]);
  free(array);
}

// Clears the repeats of array[0, count) (nulls stay): linear probing on a zeroed table of
// 2^bits >= 2 * count slots from calloc, Fibonacci hashing in the pointer's width.
inline void HashSet(void **array, int32_t count) {
  unsigned bits = 1;
  while ((size_t{1} << bits) < 2 * static_cast<size_t>(count)) ++bits;
  const size_t mask = (size_t{1} << bits) - 1;
  uintptr_t *slots = static_cast<uintptr_t *>(calloc(mask + 1, sizeof(uintptr_t)));
  constexpr unsigned kWidth = 8 * sizeof(uintptr_t);
  const uintptr_t golden = sizeof(uintptr_t) == 8 ? static_cast<uintptr_t>(0x9E3779B97F4A7C15u)
                                                  : static_cast<uintptr_t>(0x9E3779B9u);
  for (int32_t i = 0; i < count; ++i) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(array[i]);
    if (value == 0) continue;
    size_t slot = static_cast<size_t>((value * golden) >> (kWidth - bits));
    while (slots[slot] != 0 && slots[slot] != value) slot = (slot + 1) & mask;
    if (slots[slot] == value) {
      array[i] = nullptr;
    } else {
      slots[slot] = value;
    }
  }
  free(slots);
}

}  // namespace vybench

#endif  // VY_BENCH_SUPPORT_HOST_WORK_H
