// The SSSE3 kernel set: the 128-bit operations that SSE2 shares, and the byte shuffles that the
// nibble check of UTF-8 and the shuffle template's decoding and encoding need.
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

#define VY_KERNEL __attribute__((target("ssse3")))
#define VY_HELPER VY_KERNEL inline __attribute__((always_inline))

#include "base/utf_x86_ops128.inc"

VY_HELPER V Prev1(V cur, V before) { return _mm_alignr_epi8(cur, before, 15); }
VY_HELPER V Prev2(V cur, V before) { return _mm_alignr_epi8(cur, before, 14); }
VY_HELPER V Prev3(V cur, V before) { return _mm_alignr_epi8(cur, before, 13); }
VY_HELPER V PrevUnit(V cur, V before) { return _mm_alignr_epi8(cur, before, 14); }
VY_HELPER V Table16(const uint8_t *table) {
  return _mm_load_si128(reinterpret_cast<const __m128i *>(table));
}
VY_HELPER V Lookup16(V table, V index) { return _mm_shuffle_epi8(table, index); }
VY_HELPER V LoadTail(const uint8_t *table32) { return LoadU(table32 + 16); }
VY_HELPER V Unpack16Lo(V a, V b) { return _mm_unpacklo_epi16(a, b); }
VY_HELPER V Unpack16Hi(V a, V b) { return _mm_unpackhi_epi16(a, b); }
VY_HELPER __m128i Part128(V a, size_t) { return a; }
VY_HELPER void WidenAscii(V x, VYWChar *d) {
  _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_unpacklo_epi8(x, _mm_setzero_si128()));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 8), _mm_unpackhi_epi8(x, _mm_setzero_si128()));
}
VY_HELPER void StoreAsciiUnits(V u, unsigned char *d) {
  _mm_storel_epi64(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(u, u));
}
// Units 0..3 in r0 and 4..7 in r1, 32-bit lanes of their bytes, 2 bits of codes per unit.
VY_HELPER size_t StoreGroups(V r0, V r1, LaneMask codes, unsigned char *d) {
  const unsigned c0 = codes & 0xFFu, c1 = (codes >> 8) & 0xFFu;
  _mm_storeu_si128(reinterpret_cast<__m128i *>(d),
                   _mm_shuffle_epi8(r0, Table16(kEncode.groups[c0])));
  const size_t at = kEncode.group_bytes[c0];
  _mm_storeu_si128(reinterpret_cast<__m128i *>(d + at),
                   _mm_shuffle_epi8(r1, Table16(kEncode.groups[c1])));
  return at + kEncode.group_bytes[c1];
}

#include "base/utf_x86_nibble_check.inc"
#include "base/utf_x86_kernel_template.inc"
#include "base/utf_x86_shuffle_template.inc"

#undef VY_HELPER
#undef VY_KERNEL

}  // namespace

extern const UtfKernels kSsse3UtfKernels = {Utf8Measure,  Utf8Decode,  Utf8DecodeWellFormed,
                                            Utf16Measure, Utf16Length, Utf16Encode};

}  // namespace base
}  // namespace vy

#endif  // x86
