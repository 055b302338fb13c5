// The SSE2 kernel set (every x86-64 processor), which has no byte shuffle: it checks UTF-8 by
// bit masks, decodes blocks of 16 bytes that end on a character boundary, and encodes 8 units
// at a time with one store per character. Measuring is the kernel template's.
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

#define VY_KERNEL __attribute__((target("sse2")))
#define VY_HELPER VY_KERNEL inline __attribute__((always_inline))

#include "base/utf_x86_ops128.inc"

VY_HELPER V Prev1(V cur, V before) {
  return _mm_or_si128(_mm_slli_si128(cur, 1), _mm_srli_si128(before, 15));
}
VY_HELPER V PrevUnit(V cur, V before) {
  return _mm_or_si128(_mm_slli_si128(cur, 2), _mm_srli_si128(before, 14));
}

// The UTF-8 check by bit masks: every lead asks for its continuation bytes, which must be
// exactly the continuation bytes there are; besides, no C0, C1 or F5..FF, and the second
// bytes after E0, ED, F0 and F4 in their narrower ranges.
struct CheckState {
  V last;           // the last vector checked
  uint64_t wanted;  // continuation bytes that its leads ask for in the next chunk
};

VY_HELPER void ResetCheck(CheckState *state) {
  state->last = Zero();
  state->wanted = 0;
}

VY_HELPER bool CheckPending(const CheckState &state) { return state.wanted != 0; }

VY_HELPER void SkipAsciiChunk(const V *x, CheckState *state) { state->last = x[3]; }

// After a chunk of 1- and 2-byte characters found well-formed by its bits; `lead_last` tells
// whether its last byte is a lead, which asks for a continuation byte.
VY_HELPER void NarrowChecked(const V *x, uint64_t lead_last, CheckState *state) {
  state->last = x[3];
  state->wanted = lead_last;
}

// The continuation bytes that the leads of a chunk checked after `before` ask for and those
// there are, the leads that reach into the next chunk, and the bytes out of range or order.
struct ChunkClasses {
  uint64_t wanted, cont, wanted_next, bad;
};

VY_HELPER ChunkClasses Classify(const V *x, const CheckState &before) {
  uint64_t cont = 0, lead2 = 0, lead3 = 0, lead4 = 0, bad = 0;
  V last = before.last;
  for (unsigned k = 0; k < 4; ++k) {
    const V v = x[k];
    const V neg = _mm_cmplt_epi8(v, Zero());
    const unsigned shift = 16 * k;
    cont |= static_cast<uint64_t>(MoveMask(_mm_cmplt_epi8(v, Splat8(-64)))) << shift;
    lead2 |= static_cast<uint64_t>(MoveMask(And(neg, Gt8(v, Splat8(-65))))) << shift;
    lead3 |= static_cast<uint64_t>(MoveMask(And(neg, Gt8(v, Splat8(-33))))) << shift;
    lead4 |= static_cast<uint64_t>(MoveMask(And(neg, Gt8(v, Splat8(-17))))) << shift;
    const V never =
        Or(Or(Eq8(v, Splat8(0xC0)), Eq8(v, Splat8(0xC1))), And(neg, Gt8(v, Splat8(-12))));
    const V prev = Or(_mm_slli_si128(v, 1), _mm_srli_si128(last, 15));
    const V biased = Xor(v, Splat8(0x80));
    const V range = Or(Or(And(Eq8(prev, Splat8(0xE0)), _mm_cmplt_epi8(biased, Splat8(0x20))),
                          And(Eq8(prev, Splat8(0xED)), Gt8(biased, Splat8(0x1F)))),
                       Or(And(Eq8(prev, Splat8(0xF0)), _mm_cmplt_epi8(biased, Splat8(0x10))),
                          And(Eq8(prev, Splat8(0xF4)), Gt8(biased, Splat8(0x0F)))));
    bad |= static_cast<uint64_t>(MoveMask(Or(never, range))) << shift;
    last = v;
  }
  return {(lead2 << 1) | (lead3 << 2) | (lead4 << 3) | before.wanted, cont,
          (lead2 >> 63) | (lead3 >> 62) | (lead4 >> 61), bad};
}

VY_HELPER bool CheckChunk(const V *x, CheckState *state) {
  const ChunkClasses c = Classify(x, *state);
  state->last = x[3];
  state->wanted = c.wanted_next;
  return c.wanted == c.cont && c.bad == 0;
}

#include "base/utf_x86_kernel_template.inc"

// ---- Decoding: blocks of up to 16 bytes that end on a character boundary.

// Checks the 16 bytes of v: the number of bytes that form whole, well-formed characters (13 to
// 16), or 0 when the block needs the reference.
VY_HELPER unsigned CheckBlock(V v) {
  const V neg = _mm_cmplt_epi8(v, Zero());
  const unsigned cont = MoveMask(_mm_cmplt_epi8(v, Splat8(-64)));
  const unsigned lead2 = MoveMask(And(neg, Gt8(v, Splat8(-65))));
  const unsigned lead3 = MoveMask(And(neg, Gt8(v, Splat8(-33))));
  const unsigned lead4 = MoveMask(And(neg, Gt8(v, Splat8(-17))));
  const V never = Or(Or(Eq8(v, Splat8(0xC0)), Eq8(v, Splat8(0xC1))), And(neg, Gt8(v, Splat8(-12))));
  const V prev = _mm_slli_si128(v, 1);
  const V biased = Xor(v, Splat8(0x80));
  const V range = Or(Or(And(Eq8(prev, Splat8(0xE0)), _mm_cmplt_epi8(biased, Splat8(0x20))),
                        And(Eq8(prev, Splat8(0xED)), Gt8(biased, Splat8(0x1F)))),
                     Or(And(Eq8(prev, Splat8(0xF0)), _mm_cmplt_epi8(biased, Splat8(0x10))),
                        And(Eq8(prev, Splat8(0xF4)), Gt8(biased, Splat8(0x0F)))));
  const unsigned bad = MoveMask(Or(never, range));
  // The block ends before the first character that does not fit in it.
  const unsigned over = (lead2 & 0x8000u) | (lead3 & 0xC000u) | (lead4 & 0xE000u);
  const unsigned cut = over != 0 ? static_cast<unsigned>(__builtin_ctz(over)) : 16u;
  const unsigned in = (1u << cut) - 1u;
  const unsigned l2 = lead2 & in, l3 = lead3 & in, l4 = lead4 & in;
  const unsigned wanted = (l2 << 1) | (l3 << 2) | (l4 << 3);
  return wanted == (cont & in) && (bad & in) == 0 ? cut : 0;
}

// Decodes the `length` bytes (at most 16) of a checked block.
VY_HELPER size_t DecodeCheckedBlock(const unsigned char *s, unsigned length, VYWChar *d) {
  const unsigned char *const end = s + length;
  size_t out = 0;
  while (s < end) {
    const uint32_t b0 = s[0];
    if (b0 < 0x80u) {
      d[out] = static_cast<VYWChar>(b0);
      out += 1;
      s += 1;
    } else if (b0 < 0xE0u) {
      d[out] = static_cast<VYWChar>(((b0 & 0x1Fu) << 6) | (s[1] & 0x3Fu));
      out += 1;
      s += 2;
    } else if (b0 < 0xF0u) {
      d[out] = static_cast<VYWChar>(((b0 & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu));
      out += 1;
      s += 3;
    } else {
      const uint32_t cp =
          ((b0 & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
      d[out] = static_cast<VYWChar>(0xD800u | ((cp - 0x10000u) >> 10));
      d[out + 1] = static_cast<VYWChar>(0xDC00u | (cp & 0x3FFu));
      out += 2;
      s += 4;
    }
  }
  return out;
}

VY_KERNEL size_t Utf8Decode(const unsigned char *s, size_t length, VYWChar *d, size_t capacity) {
  const unsigned char *const end = s + length;
  size_t out = 0;
  for (;;) {
    // Blocks, while 16 bytes are left and 16 units of room.
    while (end - s >= 16 && capacity - out >= 16) {
      const V v = LoadU(s);
      if (MoveMask(v) == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + out), _mm_unpacklo_epi8(v, Zero()));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + out + 8), _mm_unpackhi_epi8(v, Zero()));
        s += 16;
        out += 16;
        continue;
      }
      const unsigned cut = CheckBlock(v);
      if (cut == 0) break;
      out += DecodeCheckedBlock(s, cut, d + out);
      s += cut;
    }
    if (s == end) return out;
    // A block that failed the check, or the tail: the reference for the next 16 bytes or so,
    // in a piece that no ill-formed subpart crosses.
    const size_t rest = static_cast<size_t>(end - s);
    size_t stop = rest < 16 ? rest : 16;
    for (int more = 0; more < 3 && stop < rest && (s[stop] & 0xC0u) == 0x80u; ++more) ++stop;
    const size_t units = DecodeUtf8Reference(s, stop, d + out, capacity - out);
    if (units == SIZE_MAX) return SIZE_MAX;
    out += units;
    s += stop;
  }
}

// ---- Encoding: 8 units at a time, one store per character.

VY_KERNEL size_t Utf16Encode(const VYWChar *s, size_t n, unsigned char *d, size_t cap) {
  size_t out = 0;
  size_t i = 0;
  // Blocks of 8 units while the 9th can be read and 8 * 3 bytes and 4 of slack fit.
  while (n - i >= 9 && cap - out >= 8 * 3 + 4) {
    const V v = LoadU(s + i);
    if (MoveMask(_mm_cmpgt_epi16(Xor(v, Splat16(0x8000)), Splat16(0x807F))) == 0) {
      _mm_storel_epi64(reinterpret_cast<__m128i *>(d + out), _mm_packus_epi16(v, v));
      out += 8;
      i += 8;
      continue;
    }
    // 8 units (a pair at the 8th takes the 9th as well).
    const size_t stop = i + 8;
    while (i < stop) {
      const uint32_t u = s[i];
      if (u < 0x80u) {
        d[out] = static_cast<unsigned char>(u);
        out += 1;
        i += 1;
      } else if (u < 0x800u) {
        const uint16_t bytes =
            static_cast<uint16_t>((0xC0u | (u >> 6)) | ((0x80u | (u & 0x3Fu)) << 8));
        memcpy(d + out, &bytes, 2);
        out += 2;
        i += 1;
      } else if ((u & 0xF800u) != 0xD800u) {
        const uint32_t bytes = (0xE0u | (u >> 12)) | ((0x80u | ((u >> 6) & 0x3Fu)) << 8) |
                               ((0x80u | (u & 0x3Fu)) << 16);
        memcpy(d + out, &bytes, 4);
        out += 3;
        i += 1;
      } else if (u < 0xDC00u && (s[i + 1] & 0xFC00u) == 0xDC00u) {
        const uint32_t cp = 0x10000u + ((u - 0xD800u) << 10) + (s[i + 1] - 0xDC00u);
        const uint32_t bytes = (0xF0u | (cp >> 18)) | ((0x80u | ((cp >> 12) & 0x3Fu)) << 8) |
                               ((0x80u | ((cp >> 6) & 0x3Fu)) << 16) |
                               ((0x80u | (cp & 0x3Fu)) << 24);
        memcpy(d + out, &bytes, 4);
        out += 4;
        i += 2;
      } else {
        memcpy(d + out, "\xEF\xBF\xBD", 3);  // U+FFFD for an unpaired surrogate
        out += 3;
        i += 1;
      }
    }
  }
  const size_t rest = EncodeUtf8Reference(s + i, d + out, cap - out);
  return rest == SIZE_MAX ? SIZE_MAX : out + rest;
}

#undef VY_HELPER
#undef VY_KERNEL

}  // namespace

// SSE2 checks each block as it decodes it, which finds its end as well: the well-formed text
// takes the same loop.
extern const UtfKernels kSse2UtfKernels = {Utf8Measure,  Utf8Decode,  Utf8Decode,
                                           Utf16Measure, Utf16Length, Utf16Encode};

}  // namespace base
}  // namespace vy

#endif  // x86
