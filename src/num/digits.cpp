// VYStringToInt: a run of decimal digit characters read as one number modulo 2^64.
#include <stdint.h>

#include "VY_Tool.h"

namespace {

// Positions 0 to 18 from the end weigh exactly 10^i. Every position further up weighs 2^63
// (the value 10^i takes when it is brought into a signed 64-bit integer), so it adds 2^63
// modulo 2^64 when its digit value is odd and nothing when it is even.
constexpr int32_t kExactPositions = 19;

// Up to eight positions are summed in 32 bits: eight digit values of at most 255 weigh at most
// 255 * 11111111 < 2^32. The groups are independent of each other, so the processor works on
// them side by side, and a 32-bit target does no 64-bit arithmetic inside one.
constexpr int32_t kGroup = 8;
constexpr uint64_t kGroupWeight = 100000000;  // 10^8

// (byte - '0') modulo 256: '0' to '9' give 0 to 9, every other byte 10 to 255.
inline uint32_t DigitValue(char byte) {
  return static_cast<uint8_t>(static_cast<uint8_t>(byte) - 0x30u);
}

// The sum of digit value * 10^i over `count` (1 to 8) bytes, the last one the units.
inline uint32_t Group(const char *digits, int32_t count) {
  uint32_t sum = 0;
  for (int32_t k = 0; k < count; ++k) sum = sum * 10u + DigitValue(digits[k]);
  return sum;
}

// The same over `count` (1 to 19) bytes, modulo 2^64: a leading group of 1 to 8 bytes, then
// whole groups of 8, each step sum * 10^8 + group.
inline uint64_t ExactPart(const char *digits, int32_t count) {
  const int32_t lead = (count - 1) % kGroup + 1;
  uint64_t sum = Group(digits, lead);
  for (int32_t k = lead; k < count; k += kGroup)
    sum = sum * kGroupWeight + Group(digits + k, kGroup);
  return sum;
}

// Runs of 20 bytes and more, kept out of line so that the short runs' path stays small. The
// digit value (byte - 0x30) mod 256 is odd exactly when the byte is, so the positions above
// the exact ones add 2^63 when an odd number of their bytes are odd.
__attribute__((noinline)) uint64_t LongRun(const char *digits, int32_t count) {
  const int32_t high = count - kExactPositions;  // the bytes before the last 19
  uint32_t odd = 0;
  for (int32_t k = 0; k < high; ++k) odd ^= static_cast<uint8_t>(digits[k]);
  return ExactPart(digits + high, kExactPositions) + (static_cast<uint64_t>(odd & 1u) << 63);
}

}  // namespace

extern "C" {

VY_API int64_t VY_CALL VYStringToInt(const char *digits, int32_t count) {
  if (digits == nullptr || count < 1) return 0;  // no digits, as for a count of 0
  if (count <= kGroup) return static_cast<int64_t>(Group(digits, count));
  if (count > kExactPositions) return static_cast<int64_t>(LongRun(digits, count));
  return static_cast<int64_t>(ExactPart(digits, count));
}

}  // extern "C"
