// The x86 kernels of the UTF codec: SSE2 (every x86-64 processor), SSSE3 and AVX2, each built
// with its own function attributes, so that the library itself stays built for the baseline
// instruction set and runs everywhere; X86UtfKernels answers which of them this processor runs.
//
// SSSE3 and AVX2 check UTF-8 by nibble tables and decode and encode through byte shuffles
// (utf_x86_shuffle.h). SSE2, which has no byte shuffle, checks UTF-8 by bit masks, decodes
// blocks of 16 bytes that end on a character boundary and encodes 8 units at a time with one
// store per character.
#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>
#include <stdint.h>
#include <string.h>

#include "base/utf_kernels.h"

namespace vy {
namespace base {
namespace {

// ---------------------------------------------------------------- tables

// 64 bytes of 0, 64 of 0xFF, 64 of 0: 64 bytes read from 64 - lo are 0xFF from position lo on;
// from 128 - hi, 0xFF below position hi.
alignas(64) constexpr uint8_t kByteWindow[192] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0};

// The UTF-8 check by nibbles: the error classes that the high and the low nibble of a byte,
// and the high nibble of the byte after it, allow. An error remains where all three agree.
constexpr uint8_t kTooShort = 1 << 0;   // a lead not followed by a continuation byte
constexpr uint8_t kTooLong = 1 << 1;    // ASCII followed by a continuation byte
constexpr uint8_t kOverlong3 = 1 << 2;  // E0 80..9F
constexpr uint8_t kTooLarge = 1 << 3;   // F4 90..BF, F5..FF
constexpr uint8_t kSurrogate = 1 << 4;  // ED A0..BF
constexpr uint8_t kOverlong2 = 1 << 5;  // C0, C1
constexpr uint8_t kTooLarge1000 = 1 << 6;
constexpr uint8_t kOverlong4 = 1 << 6;  // F0 80..8F
constexpr uint8_t kTwoConts = 1 << 7;   // two continuation bytes: right in third or fourth place
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

alignas(16) constexpr uint8_t kByte1High[16] = {
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,  // 0___
    kTwoConts,
    kTwoConts,
    kTwoConts,
    kTwoConts,                                            // 10__
    kTooShort | kOverlong2,                               // 1100
    kTooShort,                                            // 1101
    kTooShort | kOverlong3 | kSurrogate,                  // 1110
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};  // 1111
alignas(16) constexpr uint8_t kByte1Low[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4,  // ____0000
    kCarry | kOverlong2,                            // ____0001
    kCarry,
    kCarry,
    kCarry | kTooLarge,                  // ____0100
    kCarry | kTooLarge | kTooLarge1000,  // ____0101 and above
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000 | kSurrogate,  // ____1101
    kCarry | kTooLarge | kTooLarge1000,
    kCarry | kTooLarge | kTooLarge1000};
alignas(16) constexpr uint8_t kByte2High[16] = {
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,                                                                    // 0___
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,  // 1000
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,                   // 1001
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,                   // 1010
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,                   // 1011
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort};  // 11__

// A vector ends inside a character when one of its last 3 bytes exceeds these.
alignas(32) constexpr uint8_t kIncompleteLimits[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xDF, 0xBF};

// Per high nibble, the bits of a byte that carry its character's value.
alignas(16) constexpr uint8_t kPayloadMask[16] = {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F,
                                                  0x3F, 0x3F, 0x3F, 0x3F, 0x1F, 0x1F, 0x0F, 0x07};

// The low 16 bits of four 32-bit lanes.
alignas(16) constexpr uint8_t kPack32To16[16] = {0,    1,    4,    5,    8,    9,    12,   13,
                                                 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

// Decoding: the character ends among the first 12 bytes of a window pick a step. Steps 0..63
// take 6 characters of 1 or 2 bytes (a bit per character: 2 bytes), 64..144 take 4 characters
// of 1 to 3 bytes (a base-3 digit each), 145..208 take 3 characters of 1 to 4 bytes (2 bits
// each); the first that fits is taken.
constexpr unsigned kDecodeThrees = 64;
constexpr unsigned kDecodeFours = 64 + 81;
constexpr unsigned kDecodeSteps = 64 + 81 + 64;

struct DecodeTables {
  uint8_t step[4096][2];  // for the 12 bits of ends: the step, and the bytes it consumes
  // Per step, the payload bytes of each character, last first, into its lane (16 bits for
  // steps below kDecodeThrees, 32 bits above); 0x80 makes a 0.
  alignas(16) uint8_t shuffle[kDecodeSteps][16];
  // Steps of 4-byte characters: the 16-bit units of the 32-bit lanes that hold a unit or a
  // surrogate pair, in order, and their number.
  alignas(16) uint8_t compact[64][16];
  uint8_t compact_units[64];
};

constexpr DecodeTables MakeDecodeTables() {
  DecodeTables t{};
  for (unsigned id = 0; id < kDecodeSteps; ++id) {
    for (unsigned j = 0; j < 16; ++j) t.shuffle[id][j] = 0x80;
  }
  for (unsigned id = 0; id < 64; ++id) {
    unsigned at = 0;
    for (unsigned k = 0; k < 6; ++k) {
      const unsigned length = 1 + ((id >> k) & 1);
      t.shuffle[id][2 * k] = static_cast<uint8_t>(at + length - 1);
      if (length == 2) t.shuffle[id][2 * k + 1] = static_cast<uint8_t>(at);
      at += length;
    }
  }
  for (unsigned id = 0; id < 81; ++id) {
    unsigned at = 0, digits = id;
    for (unsigned k = 0; k < 4; ++k) {
      const unsigned length = 1 + digits % 3;
      digits /= 3;
      for (unsigned j = 0; j < length; ++j) {
        t.shuffle[kDecodeThrees + id][4 * k + j] = static_cast<uint8_t>(at + length - 1 - j);
      }
      at += length;
    }
  }
  for (unsigned id = 0; id < 64; ++id) {
    for (unsigned j = 0; j < 16; ++j) t.compact[id][j] = 0x80;
    unsigned at = 0, units = 0;
    for (unsigned k = 0; k < 3; ++k) {
      const unsigned length = 1 + ((id >> (2 * k)) & 3);
      for (unsigned j = 0; j < length; ++j) {
        t.shuffle[kDecodeFours + id][4 * k + j] = static_cast<uint8_t>(at + length - 1 - j);
      }
      at += length;
      for (unsigned half = 0; half < (length == 4 ? 2u : 1u); ++half) {
        t.compact[id][2 * units] = static_cast<uint8_t>(4 * k + 2 * half);
        t.compact[id][2 * units + 1] = static_cast<uint8_t>(4 * k + 2 * half + 1);
        ++units;
      }
    }
    t.compact_units[id] = static_cast<uint8_t>(units);
  }
  for (unsigned ends = 0; ends < 4096; ++ends) {
    unsigned length[12] = {}, count = 0, last = 0;
    for (unsigned i = 0; i < 12; ++i) {
      if ((ends >> i) & 1) {
        length[count++] = i + 1 - last;
        last = i + 1;
      }
    }
    unsigned id = kDecodeFours, take = 0;  // no characters: never so after the check
    bool fit = count >= 6;
    for (unsigned k = 0; fit && k < 6; ++k) fit = length[k] <= 2;
    if (fit) {
      id = 0;
      take = 6;
      for (unsigned k = 0; k < 6; ++k) id |= (length[k] - 1) << k;
    } else {
      fit = count >= 4;
      for (unsigned k = 0; fit && k < 4; ++k) fit = length[k] <= 3;
      if (fit) {
        id = 0;
        take = 4;
        for (unsigned k = 4; k-- > 0;) id = id * 3 + (length[k] - 1);
        id += kDecodeThrees;
      } else {
        fit = count >= 3;
        for (unsigned k = 0; fit && k < 3; ++k) fit = length[k] <= 4;
        if (fit) {
          id = kDecodeFours;
          take = 3;
          for (unsigned k = 0; k < 3; ++k) id += (length[k] - 1) << (2 * k);
        }
      }
    }
    unsigned consumed = 0;
    for (unsigned k = 0; k < take; ++k) consumed += length[k];
    t.step[ends][0] = static_cast<uint8_t>(id);
    t.step[ends][1] = static_cast<uint8_t>(consumed == 0 ? 12 : consumed);
  }
  return t;
}

constexpr DecodeTables kDecode = MakeDecodeTables();

// Encoding: 8 units below 0x800 (bit k of the index set when unit k is ASCII) from 16-bit
// lanes of lead | continuation << 8; and 4 units of 1 to 3 bytes (2 bits per unit: its bytes
// less one) from 32-bit lanes of their bytes in order.
struct EncodeTables {
  alignas(16) uint8_t pack2[256][16];
  uint8_t pack2_bytes[256];
  alignas(16) uint8_t groups[256][16];
  uint8_t group_bytes[256];
};

constexpr EncodeTables MakeEncodeTables() {
  EncodeTables t{};
  for (unsigned m = 0; m < 256; ++m) {
    unsigned at = 0;
    for (unsigned j = 0; j < 16; ++j) t.pack2[m][j] = t.groups[m][j] = 0x80;
    for (unsigned k = 0; k < 8; ++k) {
      t.pack2[m][at++] = static_cast<uint8_t>(2 * k);
      if (((m >> k) & 1) == 0) t.pack2[m][at++] = static_cast<uint8_t>(2 * k + 1);
    }
    t.pack2_bytes[m] = static_cast<uint8_t>(at);
    at = 0;
    for (unsigned k = 0; k < 4; ++k) {
      const unsigned code = (m >> (2 * k)) & 3;
      const unsigned bytes = code == 3 ? 3 : code + 1;  // 3: never made
      for (unsigned j = 0; j < bytes; ++j) t.groups[m][at++] = static_cast<uint8_t>(4 * k + j);
    }
    t.group_bytes[m] = static_cast<uint8_t>(at);
  }
  return t;
}

constexpr EncodeTables kEncode = MakeEncodeTables();

// Bits set in x, for builds without the instruction.
inline unsigned SoftPopcount64(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((x * 0x0101010101010101u) >> 56);
}

// The scanners read whole aligned chunks around the text; a sanitizer would take the bytes
// outside it for a fault, though they are never used.
#define VY_WHOLE_CHUNKS __attribute__((no_sanitize("address", "thread")))

// ---------------------------------------------------------------- SSE2

namespace sse2 {

#define VY_KERNEL __attribute__((target("sse2")))
#define VY_HELPER VY_KERNEL inline __attribute__((always_inline))
#define VY_UTF_SHUFFLE 0

typedef __m128i V;

VY_HELPER V LoadA(const void *p) { return _mm_load_si128(static_cast<const __m128i *>(p)); }
VY_HELPER V LoadU(const void *p) { return _mm_loadu_si128(static_cast<const __m128i *>(p)); }
VY_HELPER V Zero() { return _mm_setzero_si128(); }
VY_HELPER V Splat8(int b) { return _mm_set1_epi8(static_cast<char>(b)); }
VY_HELPER V Splat16(int w) { return _mm_set1_epi16(static_cast<short>(w)); }
VY_HELPER V And(V a, V b) { return _mm_and_si128(a, b); }
VY_HELPER V Or(V a, V b) { return _mm_or_si128(a, b); }
VY_HELPER V Xor(V a, V b) { return _mm_xor_si128(a, b); }
VY_HELPER V Eq8(V a, V b) { return _mm_cmpeq_epi8(a, b); }
VY_HELPER V Eq16(V a, V b) { return _mm_cmpeq_epi16(a, b); }
VY_HELPER V Gt8(V a, V b) { return _mm_cmpgt_epi8(a, b); }
VY_HELPER V Min8u(V a, V b) { return _mm_min_epu8(a, b); }
VY_HELPER V Max8u(V a, V b) { return _mm_max_epu8(a, b); }
VY_HELPER V Add8(V a, V b) { return _mm_add_epi8(a, b); }
VY_HELPER V Sub8(V a, V b) { return _mm_sub_epi8(a, b); }
VY_HELPER V Add16(V a, V b) { return _mm_add_epi16(a, b); }
VY_HELPER uint32_t MoveMask(V a) { return static_cast<uint32_t>(_mm_movemask_epi8(a)); }
VY_HELPER bool IsZero(V a) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) == 0xFFFF;
}
VY_HELPER V PrevUnit(V cur, V before) {
  return _mm_or_si128(_mm_slli_si128(cur, 2), _mm_srli_si128(before, 14));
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
VY_HELPER unsigned Popcount64(uint64_t x) { return SoftPopcount64(x); }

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

VY_HELPER bool CheckChunk(const V *x, CheckState *state) {
  uint64_t cont = 0, lead2 = 0, lead3 = 0, lead4 = 0;
  V bad = Zero();
  V before = state->last;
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
    const V prev = Or(_mm_slli_si128(v, 1), _mm_srli_si128(before, 15));
    const V biased = Xor(v, Splat8(0x80));
    const V range = Or(Or(And(Eq8(prev, Splat8(0xE0)), _mm_cmplt_epi8(biased, Splat8(0x20))),
                          And(Eq8(prev, Splat8(0xED)), Gt8(biased, Splat8(0x1F)))),
                       Or(And(Eq8(prev, Splat8(0xF0)), _mm_cmplt_epi8(biased, Splat8(0x10))),
                          And(Eq8(prev, Splat8(0xF4)), Gt8(biased, Splat8(0x0F)))));
    bad = Or(bad, Or(never, range));
    before = v;
  }
  const uint64_t wanted = (lead2 << 1) | (lead3 << 2) | (lead4 << 3) | state->wanted;
  state->last = before;
  state->wanted = (lead2 >> 63) | (lead3 >> 62) | (lead4 >> 61);
  return wanted == cont && IsZero(bad);
}

#include "base/utf_x86_shuffle.h"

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

constexpr UtfKernels kKernels = {Utf8Measure, Utf8Decode, Utf16Measure, Utf16Length, Utf16Encode};

#undef VY_UTF_SHUFFLE
#undef VY_HELPER
#undef VY_KERNEL

}  // namespace sse2

// ---------------------------------------------------------------- SSSE3 and AVX2: the
// operations that utf_x86_shuffle.h needs besides those of SSE2.

namespace ssse3 {

#define VY_KERNEL __attribute__((target("ssse3")))
#define VY_HELPER VY_KERNEL inline __attribute__((always_inline))
#define VY_UTF_SHUFFLE 1

typedef __m128i V;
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
VY_HELPER unsigned Popcount64(uint64_t x) { return SoftPopcount64(x); }
VY_HELPER void WidenAscii(V x, VYWChar *d) {
  _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_unpacklo_epi8(x, _mm_setzero_si128()));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 8), _mm_unpackhi_epi8(x, _mm_setzero_si128()));
}
VY_HELPER void StoreAsciiUnits(V u, unsigned char *d) {
  _mm_storel_epi64(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(u, u));
}
// Units 0..3 in r0 and 4..7 in r1, 32-bit lanes of their bytes, 2 bits of codes per unit.
VY_HELPER size_t StoreGroups(V r0, V r1, uint32_t codes, unsigned char *d) {
  const unsigned c0 = codes & 0xFFu, c1 = (codes >> 8) & 0xFFu;
  _mm_storeu_si128(reinterpret_cast<__m128i *>(d),
                   _mm_shuffle_epi8(r0, Table16(kEncode.groups[c0])));
  const size_t at = kEncode.group_bytes[c0];
  _mm_storeu_si128(reinterpret_cast<__m128i *>(d + at),
                   _mm_shuffle_epi8(r1, Table16(kEncode.groups[c1])));
  return at + kEncode.group_bytes[c1];
}

#include "base/utf_x86_shuffle.h"

constexpr UtfKernels kKernels = {Utf8Measure, Utf8Decode, Utf16Measure, Utf16Length, Utf16Encode};

#undef VY_UTF_SHUFFLE
#undef VY_HELPER
#undef VY_KERNEL

}  // namespace ssse3

namespace avx2 {

#define VY_KERNEL __attribute__((target("avx2,bmi,bmi2,popcnt")))
#define VY_HELPER VY_KERNEL inline __attribute__((always_inline))
#define VY_UTF_SHUFFLE 1

typedef __m256i V;
constexpr uint32_t kAllLanes = 0xFFFFFFFFu;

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
VY_HELPER uint32_t MoveMask(V a) { return static_cast<uint32_t>(_mm256_movemask_epi8(a)); }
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
  const __m256i sums = _mm256_madd_epi16(a, _mm256_set1_epi16(1));
  int32_t lanes[8];
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(lanes), sums);
  int64_t total = 0;
  for (int k = 0; k < 8; ++k) total += lanes[k];
  return total;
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
VY_HELPER size_t StoreGroups(V r0, V r1, uint32_t codes, unsigned char *d) {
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

#include "base/utf_x86_shuffle.h"

constexpr UtfKernels kKernels = {Utf8Measure, Utf8Decode, Utf16Measure, Utf16Length, Utf16Encode};

#undef VY_UTF_SHUFFLE
#undef VY_HELPER
#undef VY_KERNEL

}  // namespace avx2

// ---------------------------------------------------------------- the processor

// The x86 paths this processor runs, as bits by UtfPath. AVX2 needs the operating system to
// save the upper halves of the registers as well (XCR0 bits 1 and 2).
unsigned SupportedPaths() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return 0;
  unsigned paths = 0;
  if ((edx & bit_SSE2) == 0) return 0;
  paths |= 1u << static_cast<int>(UtfPath::kSse2);
  if ((ecx & bit_SSSE3) == 0) return paths;
  paths |= 1u << static_cast<int>(UtfPath::kSsse3);
  const bool avx_state =
      (ecx & bit_OSXSAVE) != 0 && (ecx & bit_AVX) != 0 && (ecx & bit_POPCNT) != 0;
  if (!avx_state || __get_cpuid_max(0, nullptr) < 7) return paths;
  unsigned xcr0_low = 0, xcr0_high = 0;
  __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  if ((xcr0_low & 6u) != 6u) return paths;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  const unsigned needed = bit_AVX2 | bit_BMI | bit_BMI2;
  if ((ebx & needed) == needed) paths |= 1u << static_cast<int>(UtfPath::kAvx2);
  return paths;
}

}  // namespace

const UtfKernels *X86UtfKernels(UtfPath path) {
  if ((SupportedPaths() & (1u << static_cast<int>(path))) == 0) return nullptr;
  switch (path) {
    case UtfPath::kSse2:
      return &sse2::kKernels;
    case UtfPath::kSsse3:
      return &ssse3::kKernels;
    case UtfPath::kAvx2:
      return &avx2::kKernels;
    default:
      return nullptr;
  }
}

}  // namespace base
}  // namespace vy

#else  // not x86

#include "base/utf_kernels.h"

namespace vy {
namespace base {

const UtfKernels *X86UtfKernels(UtfPath) { return nullptr; }

}  // namespace base
}  // namespace vy

#endif
