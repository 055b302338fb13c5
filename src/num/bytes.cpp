// VYCharArrayToInt: a run of bytes read as one unsigned number, last byte least significant.
#include <stddef.h>
#include <stdint.h>

#include "VY_Tool.h"

namespace {

// `count` (1 to 4) bytes read as an unsigned number, the first byte most significant.
inline uint32_t BigEndian(const unsigned char *bytes, int32_t count) {
  uint32_t value = 0;
  for (int32_t k = 0; k < count; ++k) value = value << 8 | bytes[k];
  return value;
}

// `sum` plus the words of 4 bytes from `bytes` on, each read big-endian, modulo 2^32; kept out
// of line so that the short runs' path stays small.
__attribute__((noinline)) uint32_t AddWords(uint32_t sum, const unsigned char *bytes,
                                            int32_t words) {
  const unsigned char *const end = bytes + static_cast<ptrdiff_t>(words) * 4;
  for (const unsigned char *word = bytes; word != end; word += 4) sum += BigEndian(word, 4);
  return sum;
}

}  // namespace

extern "C" {

VY_API int32_t VY_CALL VYCharArrayToInt(const unsigned char *bytes, int32_t count) {
  if (bytes == nullptr || count < 1) return 0;  // no bytes, as for a count of 0
  // The k-th byte from the end goes in at bit 8 * (k mod 4): beyond four bytes the positions
  // start again at the bottom and the bytes are added, with carries, modulo 2^32. Counted from
  // the end, every 4 bytes are one word read big-endian; the 1 to 4 bytes in front of the
  // whole words are one more.
  const int32_t lead = (count - 1) % 4 + 1;
  const uint32_t first = BigEndian(bytes, lead);
  if (count == lead) return static_cast<int32_t>(first);
  return static_cast<int32_t>(AddWords(first, bytes + lead, (count - lead) / 4));
}

}  // extern "C"
