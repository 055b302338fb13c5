// Replacing one byte value by another, in place or on a copy.
//
// Every occurrence is replaced unless the replacement is 0, which ends the text at the first
// one. The work goes in blocks of 64 bytes of vector compares and blends: a block without the
// searched byte is only read, so a text without it is never written to.
#include <stdint.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "VY_Tool.h"
#include "common/heap.h"

namespace {

// Only the low 8 bits of a character argument count.
unsigned char LowByte(int32_t character) {
  return static_cast<unsigned char>(static_cast<uint32_t>(character) & 0xFFu);
}

constexpr size_t kBlock = 64;
// The text is measured and changed a piece at a time (see ReplaceFrom). While one piece is
// changed, the next is asked for: its terminator search then finds it in the cache. A
// prefetch is only a hint and never faults, also past the end of the text.
constexpr size_t kPiece = size_t{16} * 1024;

#if defined(__SSE2__)
inline __m128i Load(const unsigned char *bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
}

inline void StoreReplaced(unsigned char *bytes, __m128i block, __m128i hits, __m128i with) {
  const __m128i replaced = _mm_or_si128(_mm_and_si128(hits, with), _mm_andnot_si128(hits, block));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes), replaced);
}
#endif

// Replaces every `what` among the `size` bytes at `bytes` by `with`.
void ReplaceRun(unsigned char *bytes, size_t size, unsigned char with, unsigned char what) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(what));
  const __m128i replacement = _mm_set1_epi8(static_cast<char>(with));
  for (; i + kBlock <= size; i += kBlock) {
    unsigned char *const block = bytes + i;
    __builtin_prefetch(block + kPiece);
    const __m128i b0 = Load(block), b1 = Load(block + 16), b2 = Load(block + 32),
                  b3 = Load(block + 48);
    const __m128i h0 = _mm_cmpeq_epi8(b0, wanted), h1 = _mm_cmpeq_epi8(b1, wanted),
                  h2 = _mm_cmpeq_epi8(b2, wanted), h3 = _mm_cmpeq_epi8(b3, wanted);
    const __m128i any = _mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3));
    if (_mm_movemask_epi8(any) == 0) continue;
    StoreReplaced(block, b0, h0, replacement);
    StoreReplaced(block + 16, b1, h1, replacement);
    StoreReplaced(block + 32, b2, h2, replacement);
    StoreReplaced(block + 48, b3, h3, replacement);
  }
#else
  for (; i + kBlock <= size; i += kBlock) {
    unsigned char *const block = bytes + i;
    __builtin_prefetch(block + kPiece);
    unsigned char found = 0;
    for (size_t k = 0; k < kBlock; ++k) found |= static_cast<unsigned char>(block[k] == what);
    if (found == 0) continue;
    for (size_t k = 0; k < kBlock; ++k) block[k] = block[k] == what ? with : block[k];
  }
#endif
  for (; i < size; ++i) {
    if (bytes[i] == what) bytes[i] = with;
  }
}

// Replaces every `what` of a text of unknown length by `with` (neither of them 0), from its
// first occurrence `hit` on. strchr passes over a stretch without the byte as fast as memchr
// would; from each occurrence on, a piece is measured and replaced while it is still in the
// cache. memchr reads no further than the terminator it finds.
void ReplaceFrom(char *hit, unsigned char with, unsigned char what) {
  while (hit != nullptr) {
    const void *end = memchr(hit, 0, kPiece);
    const size_t size =
        end != nullptr ? static_cast<size_t>(static_cast<const char *>(end) - hit) : kPiece;
    ReplaceRun(reinterpret_cast<unsigned char *>(hit), size, with, what);
    if (end != nullptr) return;
    hit = strchr(hit + kPiece, what);
  }
}

void CopyReplacing(unsigned char *__restrict copy, const unsigned char *__restrict text,
                   size_t size, unsigned char with, unsigned char what) {
  for (size_t i = 0; i < size; ++i) copy[i] = text[i] == what ? with : text[i];
}

}  // namespace

extern "C" {

VY_API void VY_CALL VYReplaceChar2(char *text, int32_t replacement, int32_t searched) {
  if (text == nullptr) return;
  const unsigned char with = LowByte(replacement);
  const unsigned char what = LowByte(searched);
  // The terminator is not a character of the text, and a byte replaced by itself stays.
  if (what == 0 || what == with) return;
  char *const first = strchr(text, what);
  if (first == nullptr) return;
  if (with == 0) {
    *first = '\0';  // the text ends here; the bytes behind stay as they are
    return;
  }
  ReplaceFrom(first, with, what);
}

// The bytes of VYReplaceChar2 on a copy of the text.
VY_API char *VY_CALL VYReplaceChar(const char *text, int32_t replacement, int32_t searched) {
  if (text == nullptr) text = "";
  const unsigned char with = LowByte(replacement);
  const unsigned char what = LowByte(searched);
  if (what == 0 || what == with || with == 0) {
    char *copy = vy::common::DupText(text);
    if (copy != nullptr) VYReplaceChar2(copy, replacement, searched);
    return copy;
  }
  // Copied and replaced in one pass.
  const size_t size = strlen(text);
  char *copy = static_cast<char *>(vy::common::Alloc(size + 1));
  if (copy == nullptr) return nullptr;
  CopyReplacing(reinterpret_cast<unsigned char *>(copy),
                reinterpret_cast<const unsigned char *>(text), size, with, what);
  copy[size] = '\0';
  return copy;
}

}  // extern "C"
