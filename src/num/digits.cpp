// VYStringToInt: a run of decimal digit characters read as one number modulo 2^64.
#include <stdint.h>

#include "VY_Tool.h"

namespace {

// Positions 0 to 18 from the end weigh exactly 10^i. Every position further up weighs 2^63
// (the value 10^i takes when it is brought into a signed 64-bit integer), so it adds 2^63
// modulo 2^64 when its digit value is odd and nothing when it is even.
constexpr int32_t kExactPositions = 19;

// (byte - '0') modulo 256: '0' to '9' give 0 to 9, every other byte 10 to 255.
inline uint64_t DigitValue(char byte) {
  return static_cast<uint8_t>(static_cast<uint8_t>(byte) - 0x30u);
}

}  // namespace

extern "C" {

VY_API int64_t VY_CALL VYStringToInt(const char *digits, int32_t count) {
  if (digits == nullptr || count < 1) return 0;  // no digits, as for a count of 0
  const int32_t exact = count < kExactPositions ? count : kExactPositions;
  const int32_t high = count - exact;  // bytes before the last 19

  uint64_t odd = 0;  // parity of the digit values at positions 19 and up
  for (int32_t k = 0; k < high; ++k) odd ^= DigitValue(digits[k]) & 1u;

  // The last `exact` bytes, most significant first: sum = sum * 10 + digit, all modulo 2^64,
  // which is the sum of digit * 10^i.
  uint64_t sum = 0;
  for (int32_t k = high; k < count; ++k) sum = sum * 10u + DigitValue(digits[k]);
  sum += odd << 63;
  return static_cast<int64_t>(sum);
}

}  // extern "C"
