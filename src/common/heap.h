// heap.h -- allocation helpers over the table's heap (the one VYCallStdFree releases to).
#ifndef VY_COMMON_HEAP_H
#define VY_COMMON_HEAP_H

#include <stddef.h>

#include "os/os.h"

namespace vy {
namespace common {

// A block of `size` bytes, not initialised; null when the heap is exhausted.
inline void *Alloc(size_t size) { return os::table().malloc(size); }

// A zero-filled block of `size` bytes; null when the heap is exhausted.
inline void *AllocZeroed(size_t size) { return os::table().calloc(1, size); }

// Releases a block from this heap (every block an export hands out); null is accepted.
inline void Release(void *block) { os::table().free(block); }

// A new copy of the `length` bytes at `text` followed by a NUL, as _strdup makes it for a
// text of that length. Null when the heap is exhausted.
char *DupBytes(const char *text, size_t length);

// A new copy of a NUL-terminated text; null when the heap is exhausted.
char *DupText(const char *text);

}  // namespace common
}  // namespace vy

#endif  // VY_COMMON_HEAP_H
