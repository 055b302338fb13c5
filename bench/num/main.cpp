/*
 * Registers the digit comparisons, then the unique ones, and runs them.
 */
#include "num/num_bench.h"
#include "support/harness.h"

int main(int argc, char **argv) {
  vybench::RegisterDigits();
  vybench::RegisterUnique();
  return vybench::Main(argc, argv);
}
