// Cutting a text at every occurrence of a delimiter text into a new array of new texts.
//
// Two walks over the text: the first counts the pieces, the second copies each piece once,
// straight from the text into its own zero-filled block. Occurrences never overlap: after one,
// the search resumes behind its last byte, so 'a::b' cut at '::' gives 'a' and 'b'. Empty
// pieces (at the start, at the end, between adjacent occurrences) are never returned.
#include <stdint.h>
#include <string.h>

#include "VY_Tool.h"
#include "common/heap.h"

namespace {

class Pieces {
 public:
  // `delimiter_length` is at least 1.
  Pieces(const char *text, size_t size, const char *delimiter, size_t delimiter_length)
      : text_(text), size_(size), delimiter_(delimiter), delimiter_length_(delimiter_length) {}

  // The next non-empty piece; false when none is left.
  bool Next(const char **begin, size_t *length) {
    while (start_ < size_) {
      const size_t found = Find(start_);
      if (found > start_) {
        *begin = text_ + start_;
        *length = found - start_;
        start_ = found == size_ ? size_ : found + delimiter_length_;
        return true;
      }
      start_ = found + delimiter_length_;  // an occurrence right at start: no piece
    }
    return false;
  }

 private:
  // The offset of the first occurrence at or after `from` (< size_), or size_ when none.
  size_t Find(size_t from) const {
    const char *hit;
    if (delimiter_length_ == 1) {
      hit = static_cast<const char *>(memchr(text_ + from, delimiter_[0], size_ - from));
    } else {
      hit = strstr(text_ + from, delimiter_);
    }
    return hit != nullptr ? static_cast<size_t>(hit - text_) : size_;
  }

  const char *text_;
  size_t size_;
  const char *delimiter_;
  size_t delimiter_length_;
  size_t start_ = 0;
};

// The number of pieces: for one delimiter byte, the bytes that are not the delimiter and
// begin the text or follow one (a loop the compiler turns into vector code).
size_t CountPieces(const char *text, size_t size, const char *delimiter, size_t delimiter_length) {
  if (delimiter_length == 1) {
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
    const unsigned char cut = static_cast<unsigned char>(delimiter[0]);
    size_t total = bytes[0] != cut ? 1 : 0;
    for (size_t i = 1; i < size; ++i) {
      total += static_cast<size_t>((bytes[i] != cut) & (bytes[i - 1] == cut));
    }
    return total;
  }
  Pieces walk(text, size, delimiter, delimiter_length);
  const char *begin;
  size_t length;
  size_t total = 0;
  while (walk.Next(&begin, &length)) ++total;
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

  char **array = static_cast<char **>(vy::common::AllocZeroed(total * sizeof(char *)));
  if (array == nullptr) return NoPieces(count);
  Pieces walk(text, size, delimiter, delimiter_length);
  const char *begin;
  size_t length;
  for (size_t i = 0; i < total && walk.Next(&begin, &length); ++i) {
    char *piece = static_cast<char *>(vy::common::AllocZeroed(length + 1));
    if (piece == nullptr) {
      while (i > 0) vy::common::Release(array[--i]);
      vy::common::Release(array);
      return NoPieces(count);
    }
    memcpy(piece, begin, length);  // the last byte stays the zero of the allocation
    array[i] = piece;
  }
  *count = static_cast<int32_t>(total);
  return array;
}

}  // extern "C"
