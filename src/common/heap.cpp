/*
 * Copies bytes or text into new heap blocks that the caller must Release; DupText measures, then
 * DupBytes copies.
 */
#include "common/heap.h"

#include <string.h>

namespace vy {
namespace common {

char *DupBytes(const char *text, size_t length) {
  // The largest size_t would make length + 1 wrap to 0, a block too small for the copy.
  if (length == static_cast<size_t>(-1)) return nullptr;
  char *copy = static_cast<char *>(Alloc(length + 1));
  if (copy == nullptr) return nullptr;
  if (length != 0) memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

char *DupText(const char *text) { return DupBytes(text, strlen(text)); }

}  // namespace common
}  // namespace vy
