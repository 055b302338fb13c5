// utf_x86.h -- the x86 kernel sets of the UTF codec, each in a file of its own and built with
// its own function attributes, so that the library itself stays built for the baseline
// instruction set and runs everywhere: utf_x86_sse2.cpp, utf_x86_ssse3.cpp, utf_x86_avx2.cpp and
// (on Linux) utf_x86_avx512.cpp.
// They exist on x86 builds only; X86UtfKernels (utf_kernels.h) hands out the ones the processor
// runs.
#ifndef VY_BASE_UTF_X86_H
#define VY_BASE_UTF_X86_H

#include "base/utf_kernels.h"

namespace vy {
namespace base {

#if defined(__x86_64__) || defined(__i386__)
extern const UtfKernels kSse2UtfKernels;
extern const UtfKernels kSsse3UtfKernels;
extern const UtfKernels kAvx2UtfKernels;
#endif
#if (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
#define VY_HAVE_AVX512_UTF_KERNELS 1
extern const UtfKernels kAvx512UtfKernels;
#endif

}  // namespace base
}  // namespace vy

#endif  // VY_BASE_UTF_X86_H
