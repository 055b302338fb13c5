// utf_kernels.h -- the loops behind the UTF codec: the plain reference of utf.cpp and, on x86,
// a set of vector kernels for each instruction set (utf_x86.h), one of which is chosen at the
// first conversion.
#ifndef VY_BASE_UTF_KERNELS_H
#define VY_BASE_UTF_KERNELS_H

#include <stddef.h>

#include "VY_Tool.h"

namespace vy {
namespace base {

// The kernel sets, slowest first: the plain reference, then the x86 instruction sets.
enum class UtfKernelSet : int { kScalar, kSse2, kSsse3, kAvx2, kAvx512 };
// Their names, by UtfKernelSet: the one list that the tests (VY_TEST_UTF_KERNELS), the
// differential fuzz target and the build's per-set test runs (read by CMake from this line) use.
inline constexpr const char *kUtfKernelSetNames[] = {"scalar", "sse2", "ssse3", "avx2", "avx512"};
constexpr int kUtfKernelSetCount = sizeof kUtfKernelSetNames / sizeof kUtfKernelSetNames[0];
static_assert(kUtfKernelSetCount == static_cast<int>(UtfKernelSet::kAvx512) + 1,
              "one name per kernel set");

// Every set gives exactly the results of the reference, malformed input included.
struct UtfKernels {
  // The UTF-16 units of the NUL-terminated UTF-8 text s (terminator excluded); its length in
  // bytes goes to *length, and to *well_formed true when the count proved the text well-formed
  // (false when it met an ill-formed subpart, and from the reference, which does not tell).
  size_t (*utf8_measure)(const unsigned char *s, size_t *length, bool *well_formed);
  // Decodes the `length` bytes at s (s[length] is 0) into d, which has room for `capacity`
  // units: the number of units, or SIZE_MAX when they do not fit. Nothing is written at or
  // past d + capacity.
  size_t (*utf8_decode)(const unsigned char *s, size_t length, VYWChar *d, size_t capacity);
  // The same for a text that utf8_measure found well-formed, without checking it again. Given
  // any other text it still writes nothing at or past d + capacity, though what it writes
  // below is then undefined.
  size_t (*utf8_decode_well_formed)(const unsigned char *s, size_t length, VYWChar *d,
                                    size_t capacity);
  // The UTF-8 bytes of the NUL-terminated UTF-16 text s (terminator excluded); its length in
  // units goes to *length.
  size_t (*utf16_measure)(const VYWChar *s, size_t *length);
  // The length in units of the NUL-terminated UTF-16 text s.
  size_t (*utf16_length)(const VYWChar *s);
  // Encodes the `length` units at s (s[length] is 0) into d, which has room for `capacity`
  // bytes: the number of bytes, or SIZE_MAX when they do not fit.
  size_t (*utf16_encode)(const VYWChar *s, size_t length, unsigned char *d, size_t capacity);
};

// The set in use: the fastest one the processor runs, chosen at the first call (no start-up
// code; threads that race to the choice all make the same one).
const UtfKernels &ActiveUtfKernels();

// Tests only: makes `set` the set in use; false, with nothing changed, when this build or
// processor has no such set.
bool UseUtfKernelSetForTests(UtfKernelSet set);
// Tests only: makes `kernels` the set in use, one that the library does not hand out itself
// (the tests build a set of their own).
void UseUtfKernelsForTests(const UtfKernels &kernels);

// ---- utf.cpp: the reference, also the vector kernels' way through malformed stretches and
// short tails.
extern const UtfKernels kReferenceUtfKernels;
// Decodes [s, s + length) as a whole text (a sequence cut short at its end is ill-formed); d
// null only counts. Returns the units, or SIZE_MAX when they do not fit in `capacity`.
size_t DecodeUtf8Reference(const unsigned char *s, size_t length, VYWChar *d, size_t capacity);
// Encodes the NUL-terminated s up to its terminator; d null only counts. Returns the bytes, or
// SIZE_MAX when they do not fit in `capacity`.
size_t EncodeUtf8Reference(const VYWChar *s, unsigned char *d, size_t capacity);

// ---- utf_x86.cpp: the set of an x86 instruction set, or null when this build or processor
// has none.
const UtfKernels *X86UtfKernels(UtfKernelSet set);

}  // namespace base
}  // namespace vy

#endif  // VY_BASE_UTF_KERNELS_H
