// utf_x86_ops128.h -- the operations on 128-bit vectors that the SSE2 and the SSSE3 kernel sets
// share (all of them SSE2 instructions). Included once by each of those sets' files, inside the
// set's namespace, after VY_HELPER (the functions' attributes) is defined; no include guard, on
// purpose.

typedef __m128i V;

constexpr size_t kLanes = sizeof(V);       // bytes in a vector
constexpr size_t kPerChunk = 64 / kLanes;  // vectors in a chunk of 64 bytes
constexpr size_t kUnitLanes = kLanes / 2;  // UTF-16 units in a vector
constexpr uint32_t kAllLanes = 0xFFFFu;

VY_HELPER V LoadA(const void *p) { return _mm_load_si128(static_cast<const __m128i *>(p)); }
VY_HELPER V LoadU(const void *p) { return _mm_loadu_si128(static_cast<const __m128i *>(p)); }
VY_HELPER V Zero() { return _mm_setzero_si128(); }
VY_HELPER V Splat8(int b) { return _mm_set1_epi8(static_cast<char>(b)); }
VY_HELPER V Splat16(int w) { return _mm_set1_epi16(static_cast<short>(w)); }
VY_HELPER V And(V a, V b) { return _mm_and_si128(a, b); }
VY_HELPER V Or(V a, V b) { return _mm_or_si128(a, b); }
VY_HELPER V Xor(V a, V b) { return _mm_xor_si128(a, b); }
VY_HELPER V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
VY_HELPER V Select(V mask, V a, V b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
VY_HELPER V Eq8(V a, V b) { return _mm_cmpeq_epi8(a, b); }
VY_HELPER V Eq16(V a, V b) { return _mm_cmpeq_epi16(a, b); }
VY_HELPER V Gt8(V a, V b) { return _mm_cmpgt_epi8(a, b); }
VY_HELPER V Min8u(V a, V b) { return _mm_min_epu8(a, b); }
VY_HELPER V Max8u(V a, V b) { return _mm_max_epu8(a, b); }
VY_HELPER V SubSat8u(V a, V b) { return _mm_subs_epu8(a, b); }
VY_HELPER V Add8(V a, V b) { return _mm_add_epi8(a, b); }
VY_HELPER V Sub8(V a, V b) { return _mm_sub_epi8(a, b); }
VY_HELPER V Add16(V a, V b) { return _mm_add_epi16(a, b); }
VY_HELPER V Srl16(V a, int n) { return _mm_srli_epi16(a, n); }
VY_HELPER V Sll16(V a, int n) { return _mm_slli_epi16(a, n); }
VY_HELPER uint32_t MoveMask(V a) { return static_cast<uint32_t>(_mm_movemask_epi8(a)); }
VY_HELPER bool IsZero(V a) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) == 0xFFFF;
}
VY_HELPER size_t SumBytes(V a) {
  const __m128i sums = _mm_sad_epu8(a, _mm_setzero_si128());
  return static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}
VY_HELPER int64_t SumLanes16(V a) {
  const __m128i sums = _mm_madd_epi16(a, _mm_set1_epi16(1));
  int32_t lanes[4];
  _mm_storeu_si128(reinterpret_cast<__m128i *>(lanes), sums);
  return static_cast<int64_t>(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
}
// Bits set in x, without the POPCNT instruction that these sets may lack.
VY_HELPER unsigned Popcount64(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((x * 0x0101010101010101u) >> 56);
}
