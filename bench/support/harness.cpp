#include "support/harness.h"

#include <ctype.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vybench {

namespace {

// A program started on several processors keeps to the one it starts on, so that every case
// sees the same caches.
void Pin(FILE *out) {
  cpu_set_t set;
  // Already confined to one processor from outside, which is left as it is.
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) == 1) return;
  const int cpu = sched_getcpu();
  CPU_ZERO(&set);
  if (cpu >= 0) CPU_SET(cpu, &set);
  if (cpu < 0 || sched_setaffinity(0, sizeof set, &set) != 0) {
    fprintf(stderr, "not pinned to one processor\n");
    return;
  }
  fprintf(out, "pinned to processor %d\n", cpu);
}

// A counter's name from a case's: letters and digits, every other run of characters one '_'.
std::string Key(const std::string &name) {
  // "write(2) 1 MiB" becomes "write_2_1_MiB"; leading and trailing separators are dropped.
  std::string key;
  for (const char ch : name) {
    if (isalnum(static_cast<unsigned char>(ch))) {
      key += ch;
    } else if (!key.empty() && key.back() != '_') {
      key += '_';
    }
  }
  while (!key.empty() && key.back() == '_') key.pop_back();
  return key;
}

struct Options {
  int rounds = 0;
  double scale = 1;
  FILE *out = stdout;  // where the readable report goes
};

void Help() {
  printf(
      "harness options:\n"
      "  --rounds=N  rounds per comparison (default: each comparison's own)\n"
      "  --scale=F   factor on the time each case gets per round\n"
      "Google Benchmark's options:\n");
  benchmark::PrintDefaultHelp();
}

void Report(benchmark::State &state, const Comparison::Figures &figures) {
  // A comparison of one library case names its counters by the other case alone.
  const bool several = figures.library_seconds.size() > 1;
  for (const auto &[name, seconds] : figures.library_seconds) {
    if (several) state.counters["s_" + Key(name)] = seconds;
  }
  std::vector<std::string> taken;
  for (const Comparison::Ratio &r : figures.ratios) {
    std::string key = several ? Key(r.library) + "__" + Key(r.other) : Key(r.other);
    // Two cases of one name after the cut keep apart by a number.
    const std::string base = key;
    // Tries base_2, base_3 and so on until the key is free; a repeated key would overwrite the
    // earlier counter.
    for (int n = 2; std::find(taken.begin(), taken.end(), key) != taken.end(); ++n) {
      key = base + "_" + std::to_string(n);
    }
    taken.push_back(key);
    state.counters["ratio_" + key] = r.median;
    state.counters["ratio_" + key + "_lo"] = r.low;
    state.counters["ratio_" + key + "_hi"] = r.high;
  }
  if (figures.bytes > 0) state.SetBytesProcessed(static_cast<int64_t>(figures.bytes));
  if (!figures.note.empty()) state.SetLabel(figures.note);
}

}  // namespace

int Main(int argc, char **argv) {
  Options options;
  // The readable report shares standard output with Google Benchmark's console format only.
  std::string format = getenv("BENCHMARK_FORMAT") != nullptr ? getenv("BENCHMARK_FORMAT") : "";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (strncmp(arg, "--rounds=", 9) == 0) {
      options.rounds = atoi(arg + 9);
    } else if (strncmp(arg, "--scale=", 8) == 0) {
      options.scale = atof(arg + 8);
    } else {
      if (strncmp(arg, "--benchmark_format=", 19) == 0) format = arg + 19;
      if (strncmp(arg, "--filter=", 9) == 0 || strcmp(arg, "--list") == 0) {
        fprintf(stderr,
                "%s: --filter and --list are now --benchmark_filter=REGEX and "
                "--benchmark_list_tests\n",
                argv[0]);
      }
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  if (!format.empty() && format != "console") options.out = stderr;

  benchmark::Initialize(&argc, argv, Help);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  bool pinned = false;
  for (Comparison *each : Comparisons()) {
    Comparison &comparison = *each;
    benchmark::RegisterBenchmark(
        comparison.title().c_str(),
        [&comparison, &options, &pinned](benchmark::State &state) {
          if (!pinned) Pin(options.out);
          pinned = true;
          Comparison::Figures figures;
          for (auto _ : state) {
            figures = comparison.Run(options.rounds, options.scale, options.out);
            state.SetIterationTime(figures.library_seconds.empty()
                                       ? figures.seconds
                                       : figures.library_seconds.front().second);
          }
          Report(state, figures);
        })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ClearComparisons();
  return 0;
}

}  // namespace vybench
