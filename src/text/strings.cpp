// Joining two texts, the substring test and the emptiness test.
#include <stdint.h>
#include <string.h>

#include "VY_Tool.h"
#include "common/heap.h"

extern "C" {

VY_API char *VY_CALL VYConcatStr(const char *first, const char *second) {
  if (first == nullptr || second == nullptr) return nullptr;
  const size_t first_length = strlen(first);
  const size_t second_length = strlen(second);
  // Two texts can together be longer than the address space allows a block to be.
  if (second_length > SIZE_MAX - 1 - first_length) return nullptr;
  char *joined = static_cast<char *>(vy::common::AllocZeroed(first_length + second_length + 1));
  if (joined == nullptr) return nullptr;
  memcpy(joined, first, first_length);
  memcpy(joined + first_length, second, second_length);
  return joined;  // the terminator is the zero the allocation left at the end
}

VY_API int32_t VY_CALL VYIsAExistInB(const char *text, const char *part) {
  if (text == nullptr || part == nullptr) return 0;
  return strstr(text, part) != nullptr ? 1 : 0;
}

VY_API int32_t VY_CALL VYIsStrNullOrEmpty(const char *text) {
  return (text == nullptr || text[0] == '\0') ? 1 : 0;
}

}  // extern "C"
