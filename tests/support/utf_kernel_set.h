// The UTF kernel set that a codec suite runs on: VY_TEST_UTF_KERNELS names it (one of
// kUtfKernelSetNames, base/utf_kernels.h, or where it is built the AVX-512 set on the model of
// its instructions, utf_avx512_model.h), or the fastest the processor runs is used. A suite
// that links utf_kernel_set.cpp chooses it before its first test, and skips every test, saying
// why, when the processor lacks the set named. The library itself reads no environment
// variable.
#ifndef VY_TESTS_SUPPORT_UTF_KERNEL_SET_H
#define VY_TESTS_SUPPORT_UTF_KERNEL_SET_H

#include "base/utf_kernels.h"

namespace vytest {

// The kernels under test.
const vy::base::UtfKernels &UtfKernelsUnderTest();

// Runs `body` on the reference kernels and returns to the set under test.
template <typename Body>
auto OnReference(Body body) -> decltype(body()) {
  struct Back {
    ~Back() { vy::base::UseUtfKernelsForTests(UtfKernelsUnderTest()); }
  } back;
  vy::base::UseUtfKernelSetForTests(vy::base::UtfKernelSet::kScalar);
  return body();
}

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_UTF_KERNEL_SET_H
