// Chooses the UTF kernels of a codec suite (utf_path.h) in a global test environment.
#include "support/utf_path.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

namespace vytest {
namespace {

using vy::base::UtfPath;

// Slowest first: SetUp tries them from the back, so a new path must stand at its place by speed.
constexpr UtfPath kPaths[] = {UtfPath::kScalar, UtfPath::kSse2, UtfPath::kSsse3, UtfPath::kAvx2};

// Written only after UseUtfPathForTests has accepted the path, so OnReference can return to it.
UtfPath g_path = UtfPath::kScalar;

class UtfPathEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char *named = getenv("VY_TEST_UTF_PATH");
    if (named == nullptr || named[0] == '\0') {
      // The fastest, as the library would choose it.
      for (int k = static_cast<int>(sizeof kPaths / sizeof kPaths[0]) - 1; k >= 0; --k) {
        // A false answer leads to the next slower path: when kAvx2 is refused, kSsse3 is tried,
        // then kSse2, then kScalar.
        if (vy::base::UseUtfPathForTests(kPaths[k])) {
          g_path = kPaths[k];
          break;
        }
      }
      return;
    }
    for (UtfPath path : kPaths) {
      if (strcmp(named, UtfPathName(path)) != 0) continue;
      if (!vy::base::UseUtfPathForTests(path)) {
        GTEST_SKIP() << "VY_TEST_UTF_PATH=" << named
                     << ": this processor or build has no such path";
      }
      g_path = path;
      printf("UTF kernels under test: %s\n", named);
      return;
    }
    // Reached when no entry matched. A fatal failure in a global SetUp keeps the tests from
    // running, so a misspelt name is not taken for the default.
    FAIL() << "VY_TEST_UTF_PATH=" << named << " names no path (scalar, sse2, ssse3, avx2)";
  }
};

::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new UtfPathEnvironment);

}  // namespace

UtfPath UtfPathUnderTest() { return g_path; }

const char *UtfPathName(UtfPath path) {
  switch (path) {
    case UtfPath::kScalar:
      return "scalar";
    case UtfPath::kSse2:
      return "sse2";
    case UtfPath::kSsse3:
      return "ssse3";
    case UtfPath::kAvx2:
      return "avx2";
  }
  return "?";
}

}  // namespace vytest
