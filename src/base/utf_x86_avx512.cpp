// The AVX-512 kernel set: 512-bit vectors (AVX-512 F and BW, with AVX2, BMI and POPCNT) through
// the nibble check of UTF-8, the kernel template and the shuffle template, with masked loads
// and stores for the short stretches that the other sets copy piece by piece. Built on Linux
// only: there the codec serves the library, while the Windows DLL converts with the system's
// routines, and mingw-w64's compiler does not align the stack for spills of 64-byte registers.
#include "base/utf_x86.h"

#if defined(VY_HAVE_AVX512_UTF_KERNELS)

// GCC 12 takes the intrinsics' own undefined-on-purpose vectors (`__Y = __Y`) for values used
// uninitialized where they are inlined: a false report, silenced for those headers only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <stdint.h>
#include <string.h>

#include "base/utf_kernels.h"
#include "base/utf_x86_tables.h"

namespace vy {
namespace base {
namespace {

using namespace utf_x86;  // the tables

#define VY_KERNEL __attribute__((target("avx512f,avx512bw,avx2,bmi,bmi2,popcnt")))
#define VY_HELPER VY_KERNEL inline __attribute__((always_inline))

#include "base/utf_x86_ops512.inc"
#include "base/utf_x86_nibble_check.inc"
#include "base/utf_x86_kernel_template.inc"
#include "base/utf_x86_shuffle_template.inc"

#undef VY_UTF_MASKED_COPIES
#undef VY_HELPER
#undef VY_KERNEL

}  // namespace

extern const UtfKernels kAvx512UtfKernels = {Utf8Measure,  Utf8Decode,  Utf8DecodeWellFormed,
                                             Utf16Measure, Utf16Length, Utf16Encode};

}  // namespace base
}  // namespace vy

#endif  // VY_HAVE_AVX512_UTF_KERNELS
