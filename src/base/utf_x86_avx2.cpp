// The AVX2 kernel set: 256-bit vectors (with BMI and POPCNT) through the nibble check of UTF-8,
// the kernel template and the shuffle template.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>
#include <stdint.h>
#include <string.h>

#include "base/utf_kernels.h"
#include "base/utf_x86.h"
#include "base/utf_x86_tables.h"

namespace vy {
namespace base {
namespace {

using namespace utf_x86;  // the tables

#define VY_KERNEL __attribute__((target("avx2,bmi,bmi2,popcnt")))
#define VY_HELPER VY_KERNEL inline __attribute__((always_inline))

typedef __m256i V;
typedef uint32_t LaneMask;  // a bit per byte of a vector

constexpr size_t kLanes = sizeof(V);       // bytes in a vector
constexpr size_t kPerChunk = 64 / kLanes;  // vectors in a chunk of 64 bytes
constexpr size_t kUnitLanes = kLanes / 2;  // UTF-16 units in a vector
constexpr LaneMask kAllLanes = 0xFFFFFFFFu;

VY_HELPER V LoadA(const void *p) { return _mm256_load_si256(static_cast<const __m256i *>(p)); }
VY_HELPER V LoadU(const void *p) { return _mm256_loadu_si256(static_cast<const __m256i *>(p)); }
VY_HELPER V Zero() { return _mm256_setzero_si256(); }
VY_HELPER V Splat8(int b) { return _mm256_set1_epi8(static_cast<char>(b)); }
VY_HELPER V Splat16(int w) { return _mm256_set1_epi16(static_cast<short>(w)); }
VY_HELPER V And(V a, V b) { return _mm256_and_si256(a, b); }
VY_HELPER V Or(V a, V b) { return _mm256_or_si256(a, b); }
VY_HELPER V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
VY_HELPER V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
VY_HELPER V Select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
VY_HELPER V Eq8(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
VY_HELPER V Eq16(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
VY_HELPER V Gt8(V a, V b) { return _mm256_cmpgt_epi8(a, b); }
VY_HELPER V Min8u(V a, V b) { return _mm256_min_epu8(a, b); }
VY_HELPER V Max8u(V a, V b) { return _mm256_max_epu8(a, b); }
VY_HELPER V SubSat8u(V a, V b) { return _mm256_subs_epu8(a, b); }
VY_HELPER V Add8(V a, V b) { return _mm256_add_epi8(a, b); }
VY_HELPER V Sub8(V a, V b) { return _mm256_sub_epi8(a, b); }
VY_HELPER V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
VY_HELPER V Srl16(V a, int n) { return _mm256_srli_epi16(a, n); }
VY_HELPER V Sll16(V a, int n) { return _mm256_slli_epi16(a, n); }
VY_HELPER LaneMask MoveMask(V a) { return static_cast<LaneMask>(_mm256_movemask_epi8(a)); }
VY_HELPER bool IsZero(V a) { return _mm256_testz_si256(a, a) != 0; }
// The vector before `cur` joined to it: the bytes that precede each of cur's.
VY_HELPER V Joined(V cur, V before) { return _mm256_permute2x128_si256(before, cur, 0x21); }
VY_HELPER V Prev1(V cur, V before) { return _mm256_alignr_epi8(cur, Joined(cur, before), 15); }
VY_HELPER V Prev2(V cur, V before) { return _mm256_alignr_epi8(cur, Joined(cur, before), 14); }
VY_HELPER V Prev3(V cur, V before) { return _mm256_alignr_epi8(cur, Joined(cur, before), 13); }
VY_HELPER V PrevUnit(V cur, V before) { return _mm256_alignr_epi8(cur, Joined(cur, before), 14); }
VY_HELPER V Table16(const uint8_t *table) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(table)));
}
VY_HELPER V Lookup16(V table, V index) { return _mm256_shuffle_epi8(table, index); }
VY_HELPER V LoadTail(const uint8_t *table32) { return LoadU(table32); }
VY_HELPER V Unpack16Lo(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
VY_HELPER V Unpack16Hi(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
VY_HELPER __m128i Part128(V a, size_t k) {
  return k == 0 ? _mm256_castsi256_si128(a) : _mm256_extracti128_si256(a, 1);
}
VY_HELPER size_t SumBytes(V a) {
  const __m256i sums = _mm256_sad_epu8(a, _mm256_setzero_si256());
  const __m128i two =
      _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return static_cast<size_t>(_mm_cvtsi128_si32(two)) +
         static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(two, 8)));
}
VY_HELPER int64_t SumLanes16(V a) {
  // In registers: a copy through memory would wait for its store.
  const __m256i sums = _mm256_madd_epi16(a, _mm256_set1_epi16(1));
  __m128i four = _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  four = _mm_add_epi32(four, _mm_shuffle_epi32(four, 0x4E));
  four = _mm_add_epi32(four, _mm_shuffle_epi32(four, 0xB1));
  return _mm_cvtsi128_si32(four);
}
VY_HELPER unsigned Popcount64(uint64_t x) {
  return static_cast<unsigned>(__builtin_popcount(static_cast<uint32_t>(x)) +
                               __builtin_popcount(static_cast<uint32_t>(x >> 32)));
}
VY_HELPER void WidenAscii(V x, VYWChar *d) {
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(d),
                      _mm256_cvtepu8_epi16(_mm256_castsi256_si128(x)));
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 16),
                      _mm256_cvtepu8_epi16(_mm256_extracti128_si256(x, 1)));
}
VY_HELPER void StoreAsciiUnits(V u, unsigned char *d) {
  _mm_storeu_si128(reinterpret_cast<__m128i *>(d),
                   _mm_packus_epi16(_mm256_castsi256_si128(u), _mm256_extracti128_si256(u, 1)));
}
// Units 0..3 and 8..11 in r0, 4..7 and 12..15 in r1, 32-bit lanes of their bytes, 2 bits of
// codes per unit.
VY_HELPER size_t StoreGroups(V r0, V r1, LaneMask codes, unsigned char *d) {
  const unsigned c0 = codes & 0xFFu, c1 = (codes >> 8) & 0xFFu, c2 = (codes >> 16) & 0xFFu,
                 c3 = codes >> 24;
  const __m256i s0 = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(kEncode.groups[c0]))),
      _mm_load_si128(reinterpret_cast<const __m128i *>(kEncode.groups[c2])), 1);
  const __m256i s1 = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(kEncode.groups[c1]))),
      _mm_load_si128(reinterpret_cast<const __m128i *>(kEncode.groups[c3])), 1);
  const __m256i p0 = _mm256_shuffle_epi8(r0, s0), p1 = _mm256_shuffle_epi8(r1, s1);
  size_t at = 0;
  _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm256_castsi256_si128(p0));
  at += kEncode.group_bytes[c0];
  _mm_storeu_si128(reinterpret_cast<__m128i *>(d + at), _mm256_castsi256_si128(p1));
  at += kEncode.group_bytes[c1];
  _mm_storeu_si128(reinterpret_cast<__m128i *>(d + at), _mm256_extracti128_si256(p0, 1));
  at += kEncode.group_bytes[c2];
  _mm_storeu_si128(reinterpret_cast<__m128i *>(d + at), _mm256_extracti128_si256(p1, 1));
  return at + kEncode.group_bytes[c3];
}

#include "base/utf_x86_nibble_check.inc"
#include "base/utf_x86_kernel_template.inc"
#include "base/utf_x86_shuffle_template.inc"

#undef VY_HELPER
#undef VY_KERNEL

}  // namespace

extern const UtfKernels kAvx2UtfKernels = {Utf8Measure,  Utf8Decode,  Utf8DecodeWellFormed,
                                           Utf16Measure, Utf16Length, Utf16Encode};

}  // namespace base
}  // namespace vy

#endif  // x86
