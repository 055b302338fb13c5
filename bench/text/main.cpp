/*
 * Registers the split, then the replace comparisons, before Main runs them in that order.
 */
#include "support/harness.h"
#include "text/text_bench.h"

int main(int argc, char **argv) {
  vybench::RegisterSplit();
  vybench::RegisterReplace();
  return vybench::Main(argc, argv);
}
