// The entry of every test program: GoogleTest's own, except that a run in which every test
// skipped (or whose environment skipped them all) exits with VY_SKIP_EXIT, which ctest reports
// as a skip instead of a pass, and that a failed run that drew a random seed names it, so that
// the run can be replayed.
#include <stdio.h>

#include <gtest/gtest.h>

#include "support/seed.h"

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  const testing::UnitTest &run = *testing::UnitTest::GetInstance();
  uint32_t seed = 0;
  if (failed != 0 && vytest::SeedUsed(&seed)) {
    printf("The random cases ran with %s.\n", vytest::SeedNote(seed).c_str());
  }
  // A skip in a global environment's set-up (the processor lacks what the program tests) runs
  // no test at all, and GoogleTest then counts every test as passed.
  const bool environment_skipped = run.ad_hoc_test_result().Skipped();
  if (failed == 0 &&
      (environment_skipped || (run.successful_test_count() == 0 && run.skipped_test_count() > 0))) {
    return VY_SKIP_EXIT;
  }
  return failed;
}
