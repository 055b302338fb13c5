// VYStringToInt, VYCharArrayToInt and VYUniquePArray on arbitrary bytes (the whole input, and
// its first half), checked against references computed differently:
//  - VYStringToInt: the digit run read by Horner's rule in 128 bits (each byte's digit value
//    is (byte - '0') modulo 256), taken modulo 2^64, for the last 19 bytes; each byte before
//    them adds 2^63 when its digit value is odd (its weight 10^i, i >= 19, is out of the
//    64-bit range and stands as -2^63);
//  - VYCharArrayToInt: the bytes cut into groups of four from the end, each group read most
//    significant byte first, the groups added modulo 2^32;
//  - VYUniquePArray on pointers made from the bytes: the first occurrence of each non-null
//    value kept, every later one null;
//  - counts of 0 or less give 0 and read nothing (a null pointer is passed).
#include <string.h>

#include <vector>

#include "VY_Tool.h"
#include "fuzz_support.h"

namespace {

uint64_t StringToIntReference(const uint8_t *digits, size_t count) {
  const size_t exact = count < 19 ? count : 19;
#if defined(__SIZEOF_INT128__)
  unsigned __int128 low = 0;
#else
  uint64_t low = 0;  // 32-bit targets: the same value modulo 2^64
#endif
  for (size_t i = count - exact; i < count; ++i) {
    low = low * 10 + static_cast<uint8_t>(digits[i] - 0x30);
  }
  uint64_t sum = static_cast<uint64_t>(low);
  for (size_t i = 0; i + 19 < count; ++i) {
    if (static_cast<uint8_t>(digits[i] - 0x30) & 1) sum += uint64_t{1} << 63;
  }
  return sum;
}

uint32_t CharArrayToIntReference(const uint8_t *bytes, size_t count) {
  uint64_t sum = 0;
  for (size_t end = count; end > 0; end = end >= 4 ? end - 4 : 0) {
    const size_t begin = end >= 4 ? end - 4 : 0;
    uint64_t group = 0;
    for (size_t i = begin; i < end; ++i) group = (group << 8) | bytes[i];
    sum += group;
  }
  return static_cast<uint32_t>(sum);
}

void Check(const uint8_t *data, size_t count) {
  const int32_t n = static_cast<int32_t>(count);
  const int64_t value = VYStringToInt(reinterpret_cast<const char *>(data), n);
  FUZZ_CHECK(static_cast<uint64_t>(value) == StringToIntReference(data, count),
             "VYStringToInt of %zu bytes", count);
  const int32_t bytes = VYCharArrayToInt(data, n);
  FUZZ_CHECK(static_cast<uint32_t>(bytes) == CharArrayToIntReference(data, count),
             "VYCharArrayToInt of %zu bytes", count);

  std::vector<void *> array(count), expected(count);
  for (size_t i = 0; i < count; ++i) {
    // Few distinct values, so that repetitions are common; byte values below 8 give null.
    array[i] = data[i] < 8
                   ? nullptr
                   : reinterpret_cast<void *>(static_cast<uintptr_t>(data[i] % 24) * 64 + 64);
    expected[i] = array[i];
    for (size_t j = 0; j < i && expected[i] != nullptr; ++j) {
      if (array[j] == array[i]) expected[i] = nullptr;
    }
  }
  VYUniquePArray(array.data(), n);
  FUZZ_CHECK(array == expected, "VYUniquePArray of %zu entries", count);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  Check(data, size);
  Check(data, size / 2);
  const int32_t none[] = {0, -1, INT32_MIN};
  for (int32_t count : none) {
    FUZZ_CHECK(VYStringToInt(nullptr, count) == 0, "VYStringToInt with count %d", count);
    FUZZ_CHECK(VYCharArrayToInt(nullptr, count) == 0, "VYCharArrayToInt with count %d", count);
    VYUniquePArray(nullptr, count);
  }
  return 0;
}
