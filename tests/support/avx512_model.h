// avx512_model.h -- the few AVX-512 instructions that the portable model of the instruction
// sets (SIMDe, with its Intel names) lacks, written from their documented semantics one
// element at a time. Included after <simde/x86/avx512.h> by the translation unit that builds the
// AVX-512 kernel set against the model (utf_avx512_model.cpp); tests only.
//
// The masked load and store touch exactly the bytes of the lanes that the mask selects, as the
// processor does (it neither faults nor writes on the others), so that AddressSanitizer and
// the tests' guard bytes see a lane that reaches past a buffer.
#ifndef VY_TESTS_SUPPORT_AVX512_MODEL_H
#define VY_TESTS_SUPPORT_AVX512_MODEL_H

#include <stdint.h>
#include <string.h>

namespace vytest {
namespace avx512_model {

// Always inlined: a vector of 64 bytes may not cross a call where the compiler targets less
// than AVX-512.
#define VY_MODEL inline __attribute__((always_inline))

struct Bytes64 {
  uint8_t b[64];
};

VY_MODEL Bytes64 ToBytes(simde__m512i v) {
  Bytes64 out;
  memcpy(out.b, &v, sizeof out.b);
  return out;
}

VY_MODEL simde__m512i FromBytes(const Bytes64 &bytes) {
  simde__m512i v;
  memcpy(&v, bytes.b, sizeof bytes.b);
  return v;
}

// Per 16-byte lane: lane of a above lane of b, shifted right by n bytes, the low 16 kept.
VY_MODEL simde__m512i AlignrEpi8(simde__m512i a, simde__m512i b, int n) {
  const Bytes64 x = ToBytes(a), y = ToBytes(b);
  Bytes64 r;
  for (int lane = 0; lane < 4; ++lane) {
    for (int i = 0; i < 16; ++i) {
      const int j = i + (n & 0xFF);
      r.b[16 * lane + i] = j < 16 ? y.b[16 * lane + j] : j < 32 ? x.b[16 * lane + j - 16] : 0;
    }
  }
  return FromBytes(r);
}

// a above b (1024 bits), shifted right by n 64-bit elements (n mod 8), the low 512 kept.
VY_MODEL simde__m512i AlignrEpi64(simde__m512i a, simde__m512i b, int n) {
  const Bytes64 x = ToBytes(a), y = ToBytes(b);
  Bytes64 r;
  const int shift = n & 7;
  for (int i = 0; i < 8; ++i) {
    const int j = i + shift;
    memcpy(r.b + 8 * i, j < 8 ? y.b + 8 * j : x.b + 8 * (j - 8), 8);
  }
  return FromBytes(r);
}

VY_MODEL uint32_t CmpeqEpi16Mask(simde__m512i a, simde__m512i b) {
  const Bytes64 x = ToBytes(a), y = ToBytes(b);
  uint32_t mask = 0;
  for (int i = 0; i < 32; ++i) {
    if (memcmp(x.b + 2 * i, y.b + 2 * i, 2) == 0) mask |= uint32_t{1} << i;
  }
  return mask;
}

VY_MODEL int64_t ReduceAddEpi64(simde__m512i a) {
  const Bytes64 x = ToBytes(a);
  uint64_t sum = 0;  // wraps, as the instructions do
  for (int i = 0; i < 8; ++i) {
    uint64_t element;
    memcpy(&element, x.b + 8 * i, 8);
    sum += element;
  }
  return static_cast<int64_t>(sum);
}

VY_MODEL int32_t ReduceAddEpi32(simde__m512i a) {
  const Bytes64 x = ToBytes(a);
  uint32_t sum = 0;
  for (int i = 0; i < 16; ++i) {
    uint32_t element;
    memcpy(&element, x.b + 4 * i, 4);
    sum += element;
  }
  return static_cast<int32_t>(sum);
}

// 32 bytes, each widened to 16 bits with zeros.
VY_MODEL simde__m512i CvtepuEpi8Epi16(simde__m256i a) {
  uint8_t x[32];
  memcpy(x, &a, sizeof x);
  Bytes64 r;
  for (int i = 0; i < 32; ++i) {
    r.b[2 * i] = x[i];
    r.b[2 * i + 1] = 0;
  }
  return FromBytes(r);
}

// Shifts of each 16-bit element by a count that need not be a constant (SIMDe's own asks for one
// under clang; the operations layer passes the count through a parameter). Counts above 15
// give 0.
VY_MODEL simde__m512i ShiftEpi16(simde__m512i a, unsigned n, bool left) {
  const Bytes64 x = ToBytes(a);
  Bytes64 r;
  for (int i = 0; i < 32; ++i) {
    const unsigned element = x.b[2 * i] | unsigned{x.b[2 * i + 1]} << 8;
    const unsigned shifted = n > 15 ? 0 : left ? element << n : element >> n;
    r.b[2 * i] = static_cast<uint8_t>(shifted);
    r.b[2 * i + 1] = static_cast<uint8_t>(shifted >> 8);
  }
  return FromBytes(r);
}

// Bytes of the lanes selected, 0 in the others; reads only the selected bytes.
VY_MODEL simde__m512i MaskzLoaduEpi8(uint64_t k, const void *p) {
  Bytes64 r;
  for (int i = 0; i < 64; ++i) r.b[i] = (k >> i & 1) != 0 ? static_cast<const uint8_t *>(p)[i] : 0;
  return FromBytes(r);
}

// Stores the bytes of the lanes selected; writes no other byte.
VY_MODEL void MaskStoreuEpi8(void *p, uint64_t k, simde__m512i a) {
  const Bytes64 x = ToBytes(a);
  for (int i = 0; i < 64; ++i) {
    if ((k >> i & 1) != 0) static_cast<uint8_t *>(p)[i] = x.b[i];
  }
}

}  // namespace avx512_model
}  // namespace vytest

#undef VY_MODEL

// SIMDe 0.7.4 names the plain multiply-add as though it took a mask and a source.
#undef _mm512_madd_epi16
#define _mm512_madd_epi16(a, b) simde_mm512_madd_epi16((a), (b))

#undef _mm512_alignr_epi8
#undef _mm512_alignr_epi64
#undef _mm512_cmpeq_epi16_mask
#undef _mm512_reduce_add_epi64
#undef _mm512_reduce_add_epi32
#undef _mm512_cvtepu8_epi16
#undef _mm512_maskz_loadu_epi8
#undef _mm512_mask_storeu_epi8
#undef _mm512_srli_epi16
#undef _mm512_slli_epi16
#define _mm512_srli_epi16(a, n) vytest::avx512_model::ShiftEpi16((a), (n), false)
#define _mm512_slli_epi16(a, n) vytest::avx512_model::ShiftEpi16((a), (n), true)
#define _mm512_alignr_epi8(a, b, n) vytest::avx512_model::AlignrEpi8((a), (b), (n))
#define _mm512_alignr_epi64(a, b, n) vytest::avx512_model::AlignrEpi64((a), (b), (n))
#define _mm512_cmpeq_epi16_mask(a, b) vytest::avx512_model::CmpeqEpi16Mask((a), (b))
#define _mm512_reduce_add_epi64(a) vytest::avx512_model::ReduceAddEpi64(a)
#define _mm512_reduce_add_epi32(a) vytest::avx512_model::ReduceAddEpi32(a)
#define _mm512_cvtepu8_epi16(a) vytest::avx512_model::CvtepuEpi8Epi16(a)
#define _mm512_maskz_loadu_epi8(k, p) vytest::avx512_model::MaskzLoaduEpi8((k), (p))
#define _mm512_mask_storeu_epi8(p, k, a) vytest::avx512_model::MaskStoreuEpi8((p), (k), (a))

#endif  // VY_TESTS_SUPPORT_AVX512_MODEL_H
