// The main of the Windows build's benchmark programs (run under Wine by
// scripts/bench_windows.sh): the registered comparisons of support/rounds.h, each run and
// reported in turn, without Google Benchmark (which has no build for this toolchain).
//
// Options: --rounds=N (default: each comparison's own), --scale=F (a factor on each case's
// time per round), --filter=TEXT (only the comparisons whose title holds it), --list (the
// titles only).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "support/rounds.h"
#include "windows/bench_windows.h"

int main(int argc, char **argv) {
  int rounds = 0;
  double scale = 1;
  const char *filter = "";
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (strncmp(arg, "--rounds=", 9) == 0) {
      rounds = atoi(arg + 9);
    } else if (strncmp(arg, "--scale=", 8) == 0) {
      scale = atof(arg + 8);
    } else if (strncmp(arg, "--filter=", 9) == 0) {
      filter = arg + 9;
    } else if (strcmp(arg, "--list") == 0) {
      list = true;
    } else {  // Google Benchmark's options of scripts/bench.sh, for instance
      fprintf(stderr,
              "%s: ignored option %s (these take --rounds=N --scale=F --filter=TEXT --list)\n",
              argv[0], arg);
    }
  }
  vybench::Register();
  printf("%s, %d-bit DLL, under Wine\n", vybench::kProgramTitle,
         static_cast<int>(8 * sizeof(void *)));
  for (vybench::Comparison *comparison : vybench::Comparisons()) {
    if (strstr(comparison->title().c_str(), filter) == nullptr) continue;
    if (list) {
      printf("%s\n", comparison->title().c_str());
      continue;
    }
    comparison->Run(rounds, scale, stdout);
  }
  vybench::ClearComparisons();
  return 0;
}
