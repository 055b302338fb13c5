// Chooses the UTF kernel set of a codec suite (utf_kernel_set.h) in a global test environment.
#include "support/utf_kernel_set.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

namespace vytest {
namespace {

using vy::base::kUtfKernelSetCount;
using vy::base::kUtfKernelSetNames;
using vy::base::UtfKernelSet;

UtfKernelSet g_set = UtfKernelSet::kScalar;

std::string AllNames() {
  std::string names;
  for (const char *name : kUtfKernelSetNames)
    names += (names.empty() ? "" : ", ") + std::string(name);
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
          g_set = static_cast<UtfKernelSet>(k);
          break;
        }
      }
      return;
    }
    for (int k = 0; k < kUtfKernelSetCount; ++k) {
      if (strcmp(named, kUtfKernelSetNames[k]) != 0) continue;
      const auto set = static_cast<UtfKernelSet>(k);
      if (!vy::base::UseUtfKernelSetForTests(set)) {
        GTEST_SKIP() << "VY_TEST_UTF_KERNELS=" << named
                     << ": this processor or build has no such kernel set";
      }
      g_set = set;
      printf("UTF kernels under test: %s\n", named);
      return;
    }
    FAIL() << "VY_TEST_UTF_KERNELS=" << named << " names no kernel set (" << AllNames() << ")";
  }
};

::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new UtfKernelSetEnvironment);

}  // namespace

UtfKernelSet UtfKernelSetUnderTest() { return g_set; }

}  // namespace vytest
