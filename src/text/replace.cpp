// Replacing one byte value by another, in place or on a copy.
//
// Every occurrence is replaced unless the replacement is 0, which ends the text at the first
// one. The work goes in blocks of 64 bytes that the compiler turns into vector compares and
// blends: a block without the searched byte is only read, so a text without it is never
// written to.
#include <stdint.h>
#include <string.h>

#include "VY_Tool.h"
#include "common/heap.h"

namespace {

// Only the low 8 bits of a character argument count.
unsigned char LowByte(int32_t character) {
  return static_cast<unsigned char>(static_cast<uint32_t>(character) & 0xFFu);
}

constexpr size_t kBlock = 64;

// Replaces every `what` among the `size` bytes at `bytes` by `with`.
void ReplaceRun(unsigned char *bytes, size_t size, unsigned char with, unsigned char what) {
  size_t i = 0;
  for (; i + kBlock <= size; i += kBlock) {
    unsigned char *const block = bytes + i;
    unsigned char found = 0;
    for (size_t k = 0; k < kBlock; ++k) found |= static_cast<unsigned char>(block[k] == what);
    if (found == 0) continue;
    for (size_t k = 0; k < kBlock; ++k) block[k] = block[k] == what ? with : block[k];
  }
  for (; i < size; ++i) {
    if (bytes[i] == what) bytes[i] = with;
  }
}

// Replaces every `what` of a text of unknown length by `with` (neither of them 0). The text
// is measured a piece at a time, so that each piece is still in the cache when it is changed;
// memchr reads no further than the terminator it finds.
void ReplaceAll(unsigned char *text, unsigned char with, unsigned char what) {
  constexpr size_t kPiece = 16 * 1024;
  for (;;) {
    const void *end = memchr(text, 0, kPiece);
    const size_t size = end != nullptr
                            ? static_cast<size_t>(static_cast<const unsigned char *>(end) - text)
                            : kPiece;
    ReplaceRun(text, size, with, what);
    if (end != nullptr) return;
    text += kPiece;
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
  if (with == 0) {
    // The first occurrence becomes the terminator; the bytes behind it stay as they are.
    char *first = strchr(text, what);
    if (first != nullptr) *first = '\0';
    return;
  }
  ReplaceAll(reinterpret_cast<unsigned char *>(text), with, what);
}

VY_API char *VY_CALL VYReplaceChar(const char *text, int32_t replacement, int32_t searched) {
  if (text == nullptr) text = "";
  const unsigned char with = LowByte(replacement);
  const unsigned char what = LowByte(searched);
  if (what == 0 || what == with || with == 0) {
    char *copy = vy::DupText(text);
    if (copy != nullptr) VYReplaceChar2(copy, replacement, searched);
    return copy;
  }
  // Copied and replaced in one pass.
  const size_t size = strlen(text);
  char *copy = static_cast<char *>(vy::Alloc(size + 1));
  if (copy == nullptr) return nullptr;
  CopyReplacing(reinterpret_cast<unsigned char *>(copy),
                reinterpret_cast<const unsigned char *>(text), size, with, what);
  copy[size] = '\0';
  return copy;
}

}  // extern "C"
