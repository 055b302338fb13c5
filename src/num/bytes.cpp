// VYCharArrayToInt: a run of bytes read as one unsigned number, last byte least significant.
#include <stdint.h>

#include "VY_Tool.h"

extern "C" {

VY_API int32_t VY_CALL VYCharArrayToInt(const unsigned char *bytes, int32_t count) {
  if (bytes == nullptr || count < 1) return 0;  // no bytes, as for a count of 0
  // The k-th byte from the end goes in at bit 8 * (k mod 4): beyond four bytes the positions
  // start again at the bottom and the bytes are added, with carries, modulo 2^32.
  uint32_t sum = 0;
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t byte = bytes[count - 1 - k];
    sum += byte << (8u * (static_cast<uint32_t>(k) & 3u));
  }
  return static_cast<int32_t>(sum);
}

}  // extern "C"
