// Chooses the UTF kernel set of a codec suite (utf_kernel_set.h) in a global test environment.
#include "support/utf_kernel_set.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#if defined(VY_TEST_AVX512_MODEL)
#include "support/utf_avx512_model.h"
#endif

namespace vytest {
namespace {

using vy::base::kUtfKernelSetCount;
using vy::base::kUtfKernelSetNames;
using vy::base::UtfKernelSet;

const vy::base::UtfKernels *g_kernels = &vy::base::kReferenceUtfKernels;

std::string AllNames() {
  std::string names;
  for (const char *name : kUtfKernelSetNames)
    names += (names.empty() ? "" : ", ") + std::string(name);
#if defined(VY_TEST_AVX512_MODEL)
  names += std::string(", ") + kAvx512ModelName;
#endif
  return names;
}

class UtfKernelSetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char *named = getenv("VY_TEST_UTF_KERNELS");
    if (named == nullptr || named[0] == '\0') {
      // The fastest, as the library would choose it.
      for (int k = kUtfKernelSetCount - 1; k >= 0; --k) {
        if (vy::base::UseUtfKernelSetForTests(static_cast<UtfKernelSet>(k))) {
          g_kernels = &vy::base::ActiveUtfKernels();
          break;
        }
      }
      return;
    }
#if defined(VY_TEST_AVX512_MODEL)
    if (strcmp(named, kAvx512ModelName) == 0) {
      g_kernels = &Avx512ModelUtfKernels();
      vy::base::UseUtfKernelsForTests(*g_kernels);
      printf("UTF kernels under test: %s (AVX-512 on a portable model of its instructions)\n",
             named);
      return;
    }
#endif
    for (int k = 0; k < kUtfKernelSetCount; ++k) {
      if (strcmp(named, kUtfKernelSetNames[k]) != 0) continue;
      const auto set = static_cast<UtfKernelSet>(k);
      if (!vy::base::UseUtfKernelSetForTests(set)) {
        GTEST_SKIP() << "VY_TEST_UTF_KERNELS=" << named
                     << ": this processor or build has no such kernel set";
      }
      g_kernels = &vy::base::ActiveUtfKernels();
      printf("UTF kernels under test: %s\n", named);
      return;
    }
    FAIL() << "VY_TEST_UTF_KERNELS=" << named << " names no kernel set (" << AllNames() << ")";
  }
};

::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new UtfKernelSetEnvironment);

}  // namespace

const vy::base::UtfKernels &UtfKernelsUnderTest() { return *g_kernels; }

}  // namespace vytest
