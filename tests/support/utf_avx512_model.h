// utf_avx512_model.h -- the codec's AVX-512 kernel set built against a portable model of the
// instructions (utf_avx512_model.cpp), so that the kernel tests and the differential fuzz
// target run its very code on processors without AVX-512. Built where VY_TEST_AVX512_MODEL is
// defined (x86-64 Linux with SIMDe's headers).
#ifndef VY_TESTS_SUPPORT_UTF_AVX512_MODEL_H
#define VY_TESTS_SUPPORT_UTF_AVX512_MODEL_H

#include "base/utf_kernels.h"

namespace vytest {

// The name that VY_TEST_UTF_KERNELS gives the set (utf_kernel_set.h).
inline constexpr const char kAvx512ModelName[] = "avx512-model";

const vy::base::UtfKernels &Avx512ModelUtfKernels();

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_UTF_AVX512_MODEL_H
