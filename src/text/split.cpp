// Cutting a text at every occurrence of a delimiter text into a new array of new texts.
//
// Two walks over the text: the first counts the pieces, the second copies each piece once,
// straight from the text into a block of its own, and puts the terminator behind it; no block
// is zero-filled first, since every byte of it is written. Occurrences never overlap: after
// one, the search resumes behind its last byte, so 'a::b' cut at '::' gives 'a' and 'b'. Empty
// pieces (at the start, at the end, between adjacent occurrences) are never returned.
#include <stdint.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "VY_Tool.h"
#include "common/heap.h"

namespace {

#if defined(__SSE2__)
// One bit for each of the 16 bytes at `bytes` that equals `wanted`'s bytes.
inline uint64_t Matches16(const char *bytes, __m128i wanted) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
}
#endif

// Calls piece(begin, length) for every non-empty piece between occurrences of the byte `cut`
// in the `size` bytes at `text`, in order, while it returns true. Short pieces are the common
// case, so where the processor has vector compares every 64 bytes give one mask of the
// occurrences and each piece costs a bit scan, not a search call.
template <typename Piece>
bool EachPieceAtByte(const char *text, size_t size, char cut, Piece piece) {
  size_t start = 0;  // where the current piece begins
  size_t at = 0;     // where the search goes on
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(cut);
  for (; at + 64 <= size; at += 64) {
    const char *window = text + at;
    uint64_t hits = Matches16(window, wanted) | Matches16(window + 16, wanted) << 16 |
                    Matches16(window + 32, wanted) << 32 | Matches16(window + 48, wanted) << 48;
    while (hits != 0) {
      const size_t found = at + static_cast<size_t>(__builtin_ctzll(hits));
      hits &= hits - 1;
      if (found > start && !piece(text + start, found - start)) return false;
      start = found + 1;
    }
  }
#endif
  while (at < size) {
    const void *hit = memchr(text + at, cut, size - at);
    if (hit == nullptr) break;
    const size_t found = static_cast<size_t>(static_cast<const char *>(hit) - text);
    if (found > start && !piece(text + start, found - start)) return false;
    start = at = found + 1;
  }
  return size <= start || piece(text + start, size - start);
}

// The same for a delimiter of two or more bytes.
template <typename Piece>
bool EachPieceAtText(const char *text, size_t size, const char *delimiter, size_t delimiter_length,
                     Piece piece) {
  size_t start = 0;
  while (start < size) {
    const char *hit = strstr(text + start, delimiter);
    const size_t found = hit != nullptr ? static_cast<size_t>(hit - text) : size;
    if (found > start && !piece(text + start, found - start)) return false;
    start = found + delimiter_length;  // past the end when there was no occurrence
  }
  return true;
}

template <typename Piece>
bool EachPiece(const char *text, size_t size, const char *delimiter, size_t delimiter_length,
               Piece piece) {
  if (delimiter_length == 1) return EachPieceAtByte(text, size, delimiter[0], piece);
  return EachPieceAtText(text, size, delimiter, delimiter_length, piece);
}

// The number of bits set.
inline unsigned BitCount(uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555u;
  bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((bits * 0x0101010101010101u) >> 56);
}

// The number of pieces at the byte `cut`: the bytes other than `cut` that begin the text or
// follow a `cut`.
size_t CountPiecesAtByte(const char *text, size_t size, char cut) {
  size_t total = 0;
  size_t at = 0;
  uint64_t after_cut = 1;  // the text's first byte begins a piece unless it is a `cut`
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(cut);
  for (; at + 64 <= size; at += 64) {
    const char *window = text + at;
    const uint64_t cuts = Matches16(window, wanted) | Matches16(window + 16, wanted) << 16 |
                          Matches16(window + 32, wanted) << 32 |
                          Matches16(window + 48, wanted) << 48;
    total += BitCount(~cuts & (cuts << 1 | after_cut));
    after_cut = cuts >> 63;
  }
#endif
  for (; at < size; ++at) {
    const uint64_t is_cut = text[at] == cut ? 1 : 0;
    total += static_cast<size_t>(after_cut & (is_cut ^ 1u));
    after_cut = is_cut;
  }
  return total;
}

size_t CountPieces(const char *text, size_t size, const char *delimiter, size_t delimiter_length) {
  if (delimiter_length == 1) return CountPiecesAtByte(text, size, delimiter[0]);
  size_t total = 0;
  EachPieceAtText(text, size, delimiter, delimiter_length, [&total](const char *, size_t) {
    ++total;
    return true;
  });
  return total;
}

char **NoPieces(int32_t *count) {
  if (count != nullptr) *count = 0;
  return nullptr;
}

}  // namespace

extern "C" {

VY_API char **VY_CALL VYSplit(const char *text, const char *delimiter, int32_t *count) {
  if (text == nullptr || delimiter == nullptr || count == nullptr) return NoPieces(count);
  const size_t size = strlen(text);
  const size_t delimiter_length = strlen(delimiter);
  // An empty delimiter occurs at every position, so every candidate piece is empty.
  if (size == 0 || delimiter_length == 0) return NoPieces(count);

  const size_t total = CountPieces(text, size, delimiter, delimiter_length);
  // No piece, or more than the count can hold (which cannot be handed back).
  if (total == 0 || total > static_cast<size_t>(INT32_MAX) || total > SIZE_MAX / sizeof(char *)) {
    return NoPieces(count);
  }

  // The heap's entry is read once, not once per piece.
  void *(*const allocate)(size_t) = vy::os::table().malloc;
  char **array = static_cast<char **>(allocate(total * sizeof(char *)));
  if (array == nullptr) return NoPieces(count);
  size_t made = 0;
  const bool whole =
      EachPiece(text, size, delimiter, delimiter_length, [&](const char *begin, size_t length) {
        if (made == total) return false;  // cannot happen: both walks find the same pieces
        char *piece = static_cast<char *>(allocate(length + 1));
        if (piece == nullptr) return false;
        memcpy(piece, begin, length);
        piece[length] = '\0';
        array[made++] = piece;
        return true;
      });
  if (!whole || made != total) {
    while (made > 0) vy::common::Release(array[--made]);
    vy::common::Release(array);
    return NoPieces(count);
  }
  *count = static_cast<int32_t>(total);
  return array;
}

}  // extern "C"
