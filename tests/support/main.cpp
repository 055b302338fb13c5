// The entry of every test program: GoogleTest's own, except that a run in which every test
// skipped exits with VY_SKIP_EXIT, which ctest reports as a skip instead of a pass.
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  const testing::UnitTest &run = *testing::UnitTest::GetInstance();
  if (failed == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0) {
    return VY_SKIP_EXIT;
  }
  return failed;
}
