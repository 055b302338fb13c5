// The portable UTF-8 <-> UTF-16 conversion; the rules are in utf.h.
//
// Speed: the loops live in kernels (base/utf_kernels.h), the fastest set that the processor
// runs: on x86 vector loops that measure a text in aligned chunks, searching the terminator and
// counting in the same loads, and decode and encode it given its length. The scalar loops of
// this file are the reference, which every set gives exactly the results of (the SSE2 set
// calls them where it meets malformed text, and for short tails).
#include <limits.h>
#include <stdint.h>
#include <string.h>

#include "base/utf.h"
#include "base/utf_kernels.h"

namespace vy {
namespace base {
namespace {

constexpr VYWChar kReplacement = 0xFFFD;

// The text that this thread's last UTF-8 size query proved well-formed, so that the conversion
// given its length right after it does not check it again; the next UTF-8 call forgets it.
struct Proved {
  const unsigned char *text = nullptr;
  size_t length = 0;
};
#if defined(__ELF__)
// The library's own slot in the static TLS block: no call to find it.
__attribute__((tls_model("initial-exec")))
#endif
thread_local Proved t_proved;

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

// The reference as a set of kernels.
size_t MeasureUtf8(const unsigned char *s, size_t *length, bool *well_formed) {
  *length = strlen(reinterpret_cast<const char *>(s));
  *well_formed = false;
  return DecodeUtf8Scalar<false>(s, *length, nullptr, 0);
}

size_t DecodeUtf8(const unsigned char *s, size_t length, VYWChar *d, size_t capacity) {
  return DecodeUtf8Scalar<true>(s, length, d, capacity);
}

size_t Utf16Length(const VYWChar *s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

size_t MeasureUtf16(const VYWChar *s, size_t *length) {
  *length = Utf16Length(s);
  return EncodeUtf8Scalar<false>(s, nullptr, 0);
}

size_t EncodeUtf16(const VYWChar *s, size_t, unsigned char *d, size_t capacity) {
  return EncodeUtf8Scalar<true>(s, d, capacity);
}

}  // namespace

int Utf8ToUtf16WithLength(const char *src, size_t *length, VYWChar *dst, int capacity) {
  if (src == nullptr || capacity < 0) return 0;
  const UtfKernels &kernels = ActiveUtfKernels();
  const auto *s = reinterpret_cast<const unsigned char *>(src);
  Proved &proved = t_proved;
  if (dst == nullptr) {
    if (capacity != 0) return 0;
    bool well_formed = false;
    const size_t units = kernels.utf8_measure(s, length, &well_formed);
    proved = well_formed ? Proved{s, *length} : Proved{};
    return units < static_cast<size_t>(INT_MAX) ? static_cast<int>(units + 1) : 0;
  }
  const bool known = *length != kUnmeasured && proved.text == s && proved.length == *length;
  proved = Proved{};
  if (*length == kUnmeasured) *length = strlen(src);
  const size_t cap = static_cast<size_t>(capacity);
  const size_t units = known ? kernels.utf8_decode_well_formed(s, *length, dst, cap)
                             : kernels.utf8_decode(s, *length, dst, cap);
  if (units == SIZE_MAX || units >= cap) return 0;
  dst[units] = 0;
  return static_cast<int>(units + 1);
}

int Utf16ToUtf8WithLength(const VYWChar *src, size_t *length, char *dst, int capacity) {
  if (src == nullptr || capacity < 0) return 0;
  const UtfKernels &kernels = ActiveUtfKernels();
  auto *d = reinterpret_cast<unsigned char *>(dst);
  if (dst == nullptr) {
    if (capacity != 0) return 0;
    const size_t bytes = kernels.utf16_measure(src, length);
    return bytes < static_cast<size_t>(INT_MAX) ? static_cast<int>(bytes + 1) : 0;
  }
  if (*length == kUnmeasured) *length = kernels.utf16_length(src);
  const size_t cap = static_cast<size_t>(capacity);
  const size_t bytes = kernels.utf16_encode(src, *length, d, cap);
  if (bytes == SIZE_MAX || bytes >= cap) return 0;
  d[bytes] = 0;
  return static_cast<int>(bytes + 1);
}

int Utf8ToUtf16(const char *src, VYWChar *dst, int capacity) {
  size_t length = kUnmeasured;
  return Utf8ToUtf16WithLength(src, &length, dst, capacity);
}

int Utf16ToUtf8(const VYWChar *src, char *dst, int capacity) {
  size_t length = kUnmeasured;
  return Utf16ToUtf8WithLength(src, &length, dst, capacity);
}

const UtfKernels kReferenceUtfKernels = {MeasureUtf8,  DecodeUtf8,  DecodeUtf8,
                                         MeasureUtf16, Utf16Length, EncodeUtf16};

size_t DecodeUtf8Reference(const unsigned char *s, size_t length, VYWChar *d, size_t capacity) {
  return d == nullptr ? DecodeUtf8Scalar<false>(s, length, nullptr, 0)
                      : DecodeUtf8Scalar<true>(s, length, d, capacity);
}

size_t EncodeUtf8Reference(const VYWChar *s, unsigned char *d, size_t capacity) {
  return d == nullptr ? EncodeUtf8Scalar<false>(s, nullptr, 0)
                      : EncodeUtf8Scalar<true>(s, d, capacity);
}

}  // namespace base
}  // namespace vy
