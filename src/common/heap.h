// heap.h -- allocation helpers over the platform heap (the one VYCallStdFree releases to).
#ifndef VY_COMMON_HEAP_H
#define VY_COMMON_HEAP_H

#include <stddef.h>

#include "os/os.h"

namespace vy {

// A block of `size` bytes, not initialised; null when the heap is exhausted.
inline void *Alloc(size_t size) { return os().malloc(size); }

// A zero-filled block of `size` bytes; null when the heap is exhausted.
inline void *AllocZeroed(size_t size) { return os().calloc(1, size); }

// Releases a block from Alloc/AllocZeroed/DupText; null is accepted.
inline void Release(void *block) { os().free(block); }

// A new copy of the `length` bytes at `text` followed by a NUL, as _strdup makes it for a
// text of that length. Null when the heap is exhausted.
char *DupBytes(const char *text, size_t length);

// A new copy of a NUL-terminated text; null when the heap is exhausted.
char *DupText(const char *text);

}  // namespace vy

#endif  // VY_COMMON_HEAP_H
