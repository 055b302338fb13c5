// The UTF kernels that a codec suite runs on: VY_TEST_UTF_PATH (scalar, sse2, ssse3 or avx2)
// names them, or the fastest the processor runs is used. A suite that links utf_path.cpp
// chooses them before its first test, and skips every test, saying why, when the processor
// lacks the path named. The library itself reads no environment variable.
#ifndef VY_TESTS_SUPPORT_UTF_PATH_H
#define VY_TESTS_SUPPORT_UTF_PATH_H

#include "base/utf_kernels.h"

namespace vytest {

// The path under test.
vy::base::UtfPath UtfPathUnderTest();

// The name of a path, as VY_TEST_UTF_PATH spells it.
const char *UtfPathName(vy::base::UtfPath path);

// Runs `body` on the reference kernels and returns to the path under test.
template <typename Body>
auto OnReference(Body body) -> decltype(body()) {
  struct Back {
    ~Back() { vy::base::UseUtfPathForTests(UtfPathUnderTest()); }
  } back;
  vy::base::UseUtfPathForTests(vy::base::UtfPath::kScalar);
  return body();
}

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_UTF_PATH_H
