// The portable UTF-8 <-> UTF-16 conversion; the rules are in utf.h.
//
// Speed: with SSE2, both directions work on blocks. A UTF-8 block is up to 16 bytes that end
// on a character boundary; it is validated as a whole with vector compares (structure of lead
// and continuation bytes, the second-byte ranges after E0, ED, F0 and F4, the bytes that never
// occur), then counted from its bit masks, or decoded without further checks. Blocks that do
// not pass go through the scalar decoder, which gives the exact result for malformed text.
// UTF-16 is first measured up to its terminator (never reading past it), then counted eight
// units at a time without branches and encoded eight units at a time without room checks,
// one store per character. Nothing is ever read past the terminator of either text.
#include <limits.h>
#include <stdint.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/utf.h"

namespace vy {
namespace base {
namespace {

constexpr VYWChar kReplacement = 0xFFFD;

// Decodes [s, s + len) (no terminator inside). With kWrite the units go to d, which has room
// for `cap` units; returns the number of units, or SIZE_MAX when they do not fit.
template <bool kWrite>
size_t DecodeUtf8Scalar(const unsigned char *s, size_t len, VYWChar *d, size_t cap) {
  const unsigned char *const end = s + len;
  size_t out = 0;
  while (s < end) {
    const unsigned lead = *s;
    uint32_t cp;
    size_t units = 1;
    if (lead < 0x80) {
      cp = lead;
      s += 1;
    } else if (lead < 0xC2) {
      cp = kReplacement;  // continuation byte or overlong two-byte lead
      s += 1;
    } else if (lead < 0xE0) {
      if (end - s >= 2 && (s[1] & 0xC0) == 0x80) {
        cp = ((lead & 0x1Fu) << 6) | (s[1] & 0x3Fu);
        s += 2;
      } else {
        cp = kReplacement;
        s += 1;
      }
    } else if (lead < 0xF0) {
      // Second byte range: E0 -> A0..BF (no overlong), ED -> 80..9F (no surrogates).
      const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80;
      const unsigned hi = lead == 0xED ? 0x9F : 0xBF;
      if (end - s < 2 || s[1] < lo || s[1] > hi) {
        cp = kReplacement;
        s += 1;
      } else if (end - s < 3 || (s[2] & 0xC0) != 0x80) {
        cp = kReplacement;
        s += 2;
      } else {
        cp = ((lead & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
        s += 3;
      }
    } else if (lead < 0xF5) {
      // Second byte range: F0 -> 90..BF (no overlong), F4 -> 80..8F (at most U+10FFFF).
      const unsigned lo = lead == 0xF0 ? 0x90 : 0x80;
      const unsigned hi = lead == 0xF4 ? 0x8F : 0xBF;
      if (end - s < 2 || s[1] < lo || s[1] > hi) {
        cp = kReplacement;
        s += 1;
      } else if (end - s < 3 || (s[2] & 0xC0) != 0x80) {
        cp = kReplacement;
        s += 2;
      } else if (end - s < 4 || (s[3] & 0xC0) != 0x80) {
        cp = kReplacement;
        s += 3;
      } else {
        cp = ((lead & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) |
             (s[3] & 0x3Fu);
        s += 4;
        units = 2;
      }
    } else {
      cp = kReplacement;  // F5..FF never start a sequence
      s += 1;
    }
    if (kWrite) {
      if (cap - out < units) return SIZE_MAX;
      if (units == 1) {
        d[out] = static_cast<VYWChar>(cp);
      } else {
        const uint32_t v = cp - 0x10000u;
        d[out] = static_cast<VYWChar>(0xD800u | (v >> 10));
        d[out + 1] = static_cast<VYWChar>(0xDC00u | (v & 0x3FFu));
      }
    }
    out += units;
  }
  return out;
}

// Encodes the NUL-terminated UTF-16 text at s, without its terminator. With kWrite the bytes
// go to d, which has room for `cap` bytes; returns the byte count, or SIZE_MAX when the bytes
// do not fit.
template <bool kWrite>
size_t EncodeUtf8Scalar(const VYWChar *s, unsigned char *d, size_t cap) {
  size_t out = 0;
  for (;;) {
    uint32_t u = *s;
    if (u < 0x80) {
      if (u == 0) break;
      // ASCII run, unrolled; every unit is read before the terminator is passed.
      if (kWrite) {
        if (out == cap) return SIZE_MAX;
        d[out] = static_cast<unsigned char>(u);
      }
      ++out;
      ++s;
      while (s[0] - 1u < 0x7Fu && s[1] - 1u < 0x7Fu && s[2] - 1u < 0x7Fu && s[3] - 1u < 0x7Fu) {
        if (kWrite) {
          if (cap - out < 4) return SIZE_MAX;
          d[out] = static_cast<unsigned char>(s[0]);
          d[out + 1] = static_cast<unsigned char>(s[1]);
          d[out + 2] = static_cast<unsigned char>(s[2]);
          d[out + 3] = static_cast<unsigned char>(s[3]);
        }
        out += 4;
        s += 4;
      }
      continue;
    }
    size_t n;
    unsigned char b[4];
    if (u < 0x800) {
      b[0] = static_cast<unsigned char>(0xC0 | (u >> 6));
      b[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
      n = 2;
      s += 1;
    } else if (u - 0xD800u < 0x800u) {
      const uint32_t next = s[1];
      if (u < 0xDC00 && next - 0xDC00u < 0x400u) {
        const uint32_t cp = 0x10000u + ((u - 0xD800u) << 10) + (next - 0xDC00u);
        b[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
        b[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
        b[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        b[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        n = 4;
        s += 2;
      } else {
        b[0] = 0xEF;  // U+FFFD for an unpaired surrogate
        b[1] = 0xBF;
        b[2] = 0xBD;
        n = 3;
        s += 1;
      }
    } else {
      b[0] = static_cast<unsigned char>(0xE0 | (u >> 12));
      b[1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
      b[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
      n = 3;
      s += 1;
    }
    if (kWrite) {
      if (cap - out < n) return SIZE_MAX;
      d[out] = b[0];
      d[out + 1] = b[1];
      if (n > 2) d[out + 2] = b[2];
      if (n > 3) d[out + 3] = b[3];
    }
    out += n;
  }
  return out;
}

#if defined(__SSE2__)

inline unsigned Popcount16(unsigned x) {
  x = x - ((x >> 1) & 0x5555u);
  x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
  x = (x + (x >> 4)) & 0x0F0Fu;
  return (x + (x >> 8)) & 0x1Fu;
}

inline unsigned Mask(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }

// Checks the UTF-8 block of 16 bytes v. On success returns the number of bytes that form
// whole, well-formed characters (13 to 16) and the character starts among them in *starts and
// the four-byte leads in *four; returns 0 when the block needs the scalar decoder.
inline unsigned CheckUtf8Block(__m128i v, unsigned *starts, unsigned *four) {
  const __m128i neg = _mm_cmplt_epi8(v, _mm_setzero_si128());
  const unsigned cont = Mask(_mm_cmplt_epi8(v, _mm_set1_epi8(-64)));                       // 80..BF
  const unsigned lead2 = Mask(_mm_and_si128(neg, _mm_cmpgt_epi8(v, _mm_set1_epi8(-65))));  // C0..
  const unsigned lead3 = Mask(_mm_and_si128(neg, _mm_cmpgt_epi8(v, _mm_set1_epi8(-33))));  // E0..
  const unsigned lead4 = Mask(_mm_and_si128(neg, _mm_cmpgt_epi8(v, _mm_set1_epi8(-17))));  // F0..
  // Bytes that never occur: C0, C1, F5..FF.
  const __m128i never =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC0))),
                                _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC1)))),
                   _mm_and_si128(neg, _mm_cmpgt_epi8(v, _mm_set1_epi8(-12))));
  // Second bytes out of range: E0 needs A0..BF, ED 80..9F, F0 90..BF, F4 80..8F.
  const __m128i prev = _mm_slli_si128(v, 1);
  const __m128i biased = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));
  const __m128i range = _mm_or_si128(
      _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(prev, _mm_set1_epi8(static_cast<char>(0xE0))),
                                 _mm_cmplt_epi8(biased, _mm_set1_epi8(0x20))),
                   _mm_and_si128(_mm_cmpeq_epi8(prev, _mm_set1_epi8(static_cast<char>(0xED))),
                                 _mm_cmpgt_epi8(biased, _mm_set1_epi8(0x1F)))),
      _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(prev, _mm_set1_epi8(static_cast<char>(0xF0))),
                                 _mm_cmplt_epi8(biased, _mm_set1_epi8(0x10))),
                   _mm_and_si128(_mm_cmpeq_epi8(prev, _mm_set1_epi8(static_cast<char>(0xF4))),
                                 _mm_cmpgt_epi8(biased, _mm_set1_epi8(0x0F)))));
  const unsigned bad = Mask(_mm_or_si128(never, range));
  // The block ends before the first character that does not fit in it.
  const unsigned over = (lead2 & 0x8000u) | (lead3 & 0xC000u) | (lead4 & 0xE000u);
  const unsigned cut = over != 0 ? static_cast<unsigned>(__builtin_ctz(over)) : 16u;
  const unsigned in = (1u << cut) - 1u;
  const unsigned l2 = lead2 & in, l3 = lead3 & in, l4 = lead4 & in;
  // Every lead asks for its continuation bytes; they must be exactly the continuation bytes
  // of the block, and all of them inside it.
  const unsigned wanted = (l2 << 1) | (l3 << 2) | (l4 << 3);
  if (wanted != (cont & in) || (bad & in) != 0) return 0;
  *starts = in & ~cont;
  *four = l4;
  return cut;
}

// Decodes the `length` bytes (at most 16) of a checked block: whole, well-formed characters,
// at most 16 units.
inline size_t DecodeCheckedBlock(const unsigned char *s, unsigned length, VYWChar *d) {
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

#endif  // __SSE2__

// Decodes [s, s + len); see DecodeUtf8Scalar for the contract.
template <bool kWrite>
size_t DecodeUtf8(const unsigned char *s, size_t len, VYWChar *d, size_t cap) {
#if defined(__SSE2__)
  const unsigned char *const end = s + len;
  size_t out = 0;
  for (;;) {
    // Blocks, while 16 bytes are left and, when writing, 16 units of room.
    while (end - s >= 16 && (!kWrite || cap - out >= 16)) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
      if (_mm_movemask_epi8(v) == 0) {  // ASCII
        if (kWrite) {
          const __m128i zero = _mm_setzero_si128();
          _mm_storeu_si128(reinterpret_cast<__m128i *>(d + out), _mm_unpacklo_epi8(v, zero));
          _mm_storeu_si128(reinterpret_cast<__m128i *>(d + out + 8), _mm_unpackhi_epi8(v, zero));
        }
        s += 16;
        out += 16;
        continue;
      }
      unsigned starts, four;
      const unsigned cut = CheckUtf8Block(v, &starts, &four);
      if (cut == 0) break;
      if (kWrite) {
        out += DecodeCheckedBlock(s, cut, d + out);
      } else {
        out += Popcount16(starts) + Popcount16(four);
      }
      s += cut;
    }
    if (s == end) return out;
    // A block that failed the check, or the tail: the scalar decoder for the next 16 bytes
    // or so. The piece may only end where no subpart crosses: before a byte that is not a
    // continuation byte, or after three more continuation bytes (a subpart reaching past
    // them would be longer than 4 bytes).
    const size_t rest = static_cast<size_t>(end - s);
    const size_t part = rest < 16 ? rest : 16;
    size_t stop = part;
    while (stop < rest && stop < part + 3 && (s[stop] & 0xC0u) == 0x80u) ++stop;
    const size_t units =
        DecodeUtf8Scalar<kWrite>(s, stop, kWrite ? d + out : nullptr, kWrite ? cap - out : 0);
    if (units == SIZE_MAX) return SIZE_MAX;
    out += units;
    s += stop;
  }
#else
  return DecodeUtf8Scalar<kWrite>(s, len, d, cap);
#endif
}

// The number of units before the terminator of s.
inline size_t Utf16Length(const VYWChar *s) {
  size_t n = 0;
  while (s[n] != 0 && s[n + 1] != 0 && s[n + 2] != 0 && s[n + 3] != 0) n += 4;
  while (s[n] != 0) ++n;
  return n;
}

// UTF-8 bytes of the n units at s, without branches: 1 + [u >= 0x80] + [u >= 0x800] per
// unit, less 2 for every low surrogate that follows a high one (a pair takes 4 bytes, an
// unpaired surrogate the 3 of U+FFFD).
size_t CountUtf8(const VYWChar *s, size_t n) {
  size_t bytes = n;
  size_t i = 0;
  uint32_t prev = 0;
#if defined(__SSE2__)
  const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i above7f = _mm_set1_epi16(static_cast<short>(0x807F));
  const __m128i above7ff = _mm_set1_epi16(static_cast<short>(0x87FF));
  const __m128i surrogate_bits = _mm_set1_epi16(static_cast<short>(0xFC00));
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xD800));
  const __m128i low = _mm_set1_epi16(static_cast<short>(0xDC00));
  while (n - i >= 8) {
    __m128i acc = _mm_setzero_si128();  // at most 2 per lane and block
    size_t blocks = 0;
    while (n - i >= 8 && blocks < 8192) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
      const __m128i before = _mm_insert_epi16(_mm_slli_si128(v, 2), static_cast<int>(prev), 0);
      const __m128i b = _mm_xor_si128(v, bias);
      const __m128i pair =
          _mm_and_si128(_mm_cmpeq_epi16(_mm_and_si128(v, surrogate_bits), low),
                        _mm_cmpeq_epi16(_mm_and_si128(before, surrogate_bits), high));
      acc = _mm_sub_epi16(acc, _mm_cmpgt_epi16(b, above7f));
      acc = _mm_sub_epi16(acc, _mm_cmpgt_epi16(b, above7ff));
      acc = _mm_add_epi16(acc, _mm_add_epi16(pair, pair));
      prev = s[i + 7];
      i += 8;
      ++blocks;
    }
    // Lanes hold 0 .. 16384: sum them as signed 16-bit pairs.
    const __m128i sums = _mm_madd_epi16(acc, _mm_set1_epi16(1));
    int32_t lanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(lanes), sums);
    bytes += static_cast<size_t>(lanes[0]) + static_cast<size_t>(lanes[1]) +
             static_cast<size_t>(lanes[2]) + static_cast<size_t>(lanes[3]);
  }
#endif
  for (; i < n; ++i) {
    const uint32_t u = s[i];
    bytes += (u >= 0x80u) + (u >= 0x800u);
    bytes -= 2 * ((u & 0xFC00u) == 0xDC00u && (prev & 0xFC00u) == 0xD800u);
    prev = u;
  }
  return bytes;
}

// Encodes the n units at s (s[n] is the terminator) into d, which has room for cap bytes;
// returns the byte count, or SIZE_MAX when the bytes do not fit.
size_t EncodeUtf8(const VYWChar *s, size_t n, unsigned char *d, size_t cap) {
  size_t out = 0;
  size_t i = 0;
  // Blocks of 8 units while the 9th can be read and 8 * 3 bytes and 4 of slack fit; the rest
  // by the scalar encoder.
  while (n - i >= 9 && cap - out >= 8 * 3 + 4) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
    if (_mm_movemask_epi8(
            _mm_cmpgt_epi16(_mm_xor_si128(v, _mm_set1_epi16(static_cast<short>(0x8000))),
                            _mm_set1_epi16(static_cast<short>(0x807F)))) == 0) {  // 8 ASCII units
      _mm_storel_epi64(reinterpret_cast<__m128i *>(d + out), _mm_packus_epi16(v, v));
      out += 8;
      i += 8;
      continue;
    }
#endif
    // 8 units (a pair at the 8th takes the 9th as well), no room checks; each character
    // is stored with one write of up to 4 bytes.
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
  const size_t rest = EncodeUtf8Scalar<true>(s + i, d + out, cap - out);
  return rest == SIZE_MAX ? SIZE_MAX : out + rest;
}

}  // namespace

int Utf8ToUtf16(const char *src, VYWChar *dst, int capacity) {
  if (src == nullptr || capacity < 0) return 0;
  const size_t len = strlen(src);
  const auto *s = reinterpret_cast<const unsigned char *>(src);
  if (dst == nullptr) {
    if (capacity != 0) return 0;
    const size_t units = DecodeUtf8<false>(s, len, nullptr, 0);
    return units < static_cast<size_t>(INT_MAX) ? static_cast<int>(units + 1) : 0;
  }
  const size_t cap = static_cast<size_t>(capacity);
  const size_t units = DecodeUtf8<true>(s, len, dst, cap);
  if (units == SIZE_MAX || units >= cap) return 0;
  dst[units] = 0;
  return static_cast<int>(units + 1);
}

int Utf16ToUtf8(const VYWChar *src, char *dst, int capacity) {
  if (src == nullptr || capacity < 0) return 0;
  auto *d = reinterpret_cast<unsigned char *>(dst);
  if (dst == nullptr) {
    if (capacity != 0) return 0;
    const size_t bytes = CountUtf8(src, Utf16Length(src));
    return bytes < static_cast<size_t>(INT_MAX) ? static_cast<int>(bytes + 1) : 0;
  }
  const size_t cap = static_cast<size_t>(capacity);
  const size_t bytes = EncodeUtf8(src, Utf16Length(src), d, cap);
  if (bytes == SIZE_MAX || bytes >= cap) return 0;
  d[bytes] = 0;
  return static_cast<int>(bytes + 1);
}

}  // namespace base
}  // namespace vy
