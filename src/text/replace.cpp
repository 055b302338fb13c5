// Replacing one byte value by another, in place or on a copy.
#include <stdint.h>
#include <string.h>

#include "VY_Tool.h"
#include "common/heap.h"

namespace {

// Only the low 8 bits of a character argument count.
unsigned char LowByte(int32_t character) {
  return static_cast<unsigned char>(static_cast<uint32_t>(character) & 0xFFu);
}

}  // namespace

extern "C" {

VY_API void VY_CALL VYReplaceChar2(char *text, int32_t replacement, int32_t searched) {
  if (text == nullptr) return;
  const unsigned char with = LowByte(replacement);
  const unsigned char what = LowByte(searched);
  // The terminator is not a character of the text, and replacing a byte by itself would find
  // the same byte again for ever: both leave the text as it is.
  if (what == 0 || what == with) return;
  for (char *p = strchr(text, what); p != nullptr; p = strchr(p, what)) {
    *p = static_cast<char>(with);  // a 0 replacement ends the text here, and the search
  }
}

// VYReplaceChar2 on a copy: both replace the same bytes.
VY_API char *VY_CALL VYReplaceChar(const char *text, int32_t replacement, int32_t searched) {
  char *copy = vy::common::DupText(text != nullptr ? text : "");
  if (copy == nullptr) return nullptr;
  VYReplaceChar2(copy, replacement, searched);
  return copy;
}

}  // extern "C"
