/*
 * Runs registered comparisons as Google Benchmark benchmarks and prints a readable report of its
 * own. Compare adds a Comparison to a registry, and Main wraps each entry in a benchmark of one
 * iteration. Run calibrates the cases, samples them in interleaved rounds and reduces the samples
 * to medians and ratios, which Report turns into counters. All comparisons have to be registered
 * before Main, which empties the registry at its end and so ends the references Compare returned.
 */
#include "support/harness.h"

#include <ctype.h>
#include <sched.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <utility>

namespace vybench {

// Added to a page-aligned address, 16 keeps 16-byte alignment but breaks 32-byte alignment.
const Placement kPlacements[2] = {{"4 KiB aligned", 0}, {"at 16 mod 32", 16}};

// The monotonic clock does not jump when the system time is set, so differences between two
// readings hold.
double Now() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Text beyond 511 characters is cut off; vsnprintf still terminates it.
std::string Format(const char *format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

Buffer::Buffer(size_t size, size_t offset) : size_(size) {
  constexpr size_t kPage = 4096;
  // Rounded up to whole pages, as aligned_alloc wants a multiple of the alignment, plus one spare
  // page. A size of 4096 at offset 16 gives two pages and the spare one, 12288 bytes.
  const size_t total = (size + offset + kPage - 1) / kPage * kPage + kPage;
  block_ = aligned_alloc(kPage, total);
  if (block_ == nullptr) {
    fprintf(stderr, "out of memory for a buffer of %zu bytes\n", size);
    exit(1);
  }
  // Writing every page now takes the page faults here, not in the first timed pass.
  memset(block_, 0, total);
  data_ = static_cast<char *>(block_) + offset;
}

Buffer::Buffer(Buffer &&other) noexcept { *this = std::move(other); }

// Swapping hands the old block to `other`, whose destructor frees it. Assigning a temporary
// therefore releases the previous block at the end of the statement.
Buffer &Buffer::operator=(Buffer &&other) noexcept {
  std::swap(block_, other.block_);
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  return *this;
}

// Frees the start of the block, not data_, which may lie 16 bytes into it.
Buffer::~Buffer() { free(block_); }

namespace {

struct Spread {
  double median, low, high;  // low and high: the middle half
};

// Interpolates between neighbours: for seven values and q = 0.25 the position is 1.5, halfway
// between sorted[1] and sorted[2]. The list must not be empty, or size() - 1 wraps.
double Quantile(const std::vector<double> &sorted, double q) {
  const double at = q * static_cast<double>(sorted.size() - 1);
  const size_t below = static_cast<size_t>(at);
  if (below + 1 >= sorted.size()) return sorted.back();
  const double part = at - static_cast<double>(below);
  return sorted[below] * (1 - part) + sorted[below + 1] * part;
}

// Takes a copy, so that sorting leaves the caller's samples in round order, which the ratios in
// Run depend on.
Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {Quantile(values, 0.5), Quantile(values, 0.25), Quantile(values, 0.75)};
}

std::string Time(double seconds) {
  if (seconds < 1e-6) return Format("%.1f ns", seconds * 1e9);
  if (seconds < 1e-3) return Format("%.2f us", seconds * 1e6);
  if (seconds < 1) return Format("%.2f ms", seconds * 1e3);
  return Format("%.3f s", seconds);
}

std::string Rate(double bytes_per_second) {
  if (bytes_per_second >= double{1 << 30})
    return Format("%.2f GiB/s", bytes_per_second / (1 << 30));
  return Format("%.1f MiB/s", bytes_per_second / (1 << 20));
}

const char *RoleName(Role role) {
  switch (role) {
    case Role::kLibrary:
      return "library";
    case Role::kBaseline:
      return "baseline";
    case Role::kLimit:
      return "limit";
  }
  return "";
}

// A deque keeps the references that Compare hands out valid while more are added.
std::deque<Comparison> &Registry() {
  static std::deque<Comparison> registry;
  return registry;
}

}  // namespace

Comparison &Comparison::Add(Role role, std::string name, std::function<void()> run,
                            std::function<void()> prepare) {
  Case c;
  c.role = role;
  c.name = std::move(name);
  c.run = std::move(run);
  c.prepare = std::move(prepare);
  cases_.push_back(std::move(c));
  return *this;
}

// Returns seconds per operation, that is the total divided by calls times operations per call.
// With a prepare step each call is timed alone to keep the preparation out; otherwise one pair of
// clock readings spans the loop, and their cost spreads over all calls.
double Comparison::Sample(Case &c) {
  double total = 0;
  if (c.prepare) {
    for (long i = 0; i < c.calls; ++i) {
      c.prepare();
      const double start = Now();
      c.run();
      total += Now() - start;
    }
  } else {
    const double start = Now();
    for (long i = 0; i < c.calls; ++i) c.run();
    total = Now() - start;
  }
  return total / (static_cast<double>(c.calls) * per_call_);
}

Comparison::Figures Comparison::Run(int rounds, double time_scale, FILE *out) {
  // Zero, the default of --rounds, leaves the comparison its own number.
  if (rounds <= 0) rounds = rounds_;
  const double began = Now();
  fprintf(out, "\n== %s\n", title_.c_str());
  fflush(out);
  if (start_) start_();
  // One timed call of each case warms it up and sets its calls per round.
  const double budget = round_seconds_ * time_scale;
  for (Case &c : cases_) {
    c.calls = 1;
    const double once = Sample(c) * per_call_;
    // Fills the round's time budget: with 0.1 s and 0.03 s per call, 3.33 is cut to 3 and one
    // added, so 4 calls. A call that takes the whole budget runs once, and 2^30 caps very short
    // ones.
    c.calls = once >= budget ? 1 : std::min(long{1} << 30, static_cast<long>(budget / once) + 1);
  }
  for (int round = 0; round < rounds; ++round) {
    // Every other round runs the cases backwards, so that a steady drift in machine speed does not
    // always favour the same end of the list.
    const bool forward = round % 2 == 0;
    for (size_t k = 0; k < cases_.size(); ++k) {
      Case &c = cases_[forward ? k : cases_.size() - 1 - k];
      c.seconds.push_back(Sample(c));
    }
  }
  Figures figures;
  figures.bytes = bytes_;
  // Has to come before finish_, which may release the data the note is made from.
  figures.note = note_ ? note_() : std::string();
  if (finish_) finish_();

  fprintf(out, "   %d rounds, interleaved; median time per operation [middle half of the rounds]\n",
          rounds);
  for (const Case &c : cases_) {
    const Spread s = SpreadOf(c.seconds);
    std::string line = Format("   %-8s %-44s %10s [%s .. %s]", RoleName(c.role), c.name.c_str(),
                              Time(s.median).c_str(), Time(s.low).c_str(), Time(s.high).c_str());
    if (bytes_ > 0) line += "  " + Rate(bytes_ / s.median);
    fprintf(out, "%s\n", line.c_str());
    if (c.role == Role::kLibrary) figures.library_seconds.emplace_back(c.name, s.median);
  }
  for (const Case &lib : cases_) {
    if (lib.role != Role::kLibrary) continue;
    for (const Case &other : cases_) {
      if (other.role == Role::kLibrary) continue;
      std::vector<double> ratios;
      // Divides samples of the same round, so a disturbance lasting a whole round touches both and
      // largely cancels. The median of these ratios can differ from the ratio of the two medians
      // printed above.
      for (size_t r = 0; r < lib.seconds.size(); ++r) {
        ratios.push_back(lib.seconds[r] / other.seconds[r]);
      }
      const Spread s = SpreadOf(ratios);
      fprintf(out, "   %s / %s (%s): %.3f [%.3f .. %.3f]\n", lib.name.c_str(), other.name.c_str(),
              RoleName(other.role), s.median, s.low, s.high);
      figures.ratios.push_back({lib.name, other.name, s.median, s.low, s.high});
    }
  }
  if (!figures.note.empty()) fprintf(out, "   %s\n", figures.note.c_str());
  fflush(out);
  // Samples are appended, so a later Run would otherwise mix in the old ones.
  for (Case &c : cases_) c.seconds.clear();
  figures.seconds = Now() - began;
  return figures;
}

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

Comparison &Compare(std::string title) {
  Registry().emplace_back(std::move(title));
  return Registry().back();
}

int Main(int argc, char **argv) {
  Options options;
  // The readable report shares standard output with Google Benchmark's console format only.
  std::string format = getenv("BENCHMARK_FORMAT") != nullptr ? getenv("BENCHMARK_FORMAT") : "";
  // The harness's own options are taken out by moving the others down in place. `kept` is never
  // ahead of `i`, so no argument is overwritten before it is read.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (strncmp(arg, "--rounds=", 9) == 0) {
      options.rounds = atoi(arg + 9);
    } else if (strncmp(arg, "--scale=", 8) == 0) {
      options.scale = atof(arg + 8);
    } else {
      if (strncmp(arg, "--benchmark_format=", 19) == 0) format = arg + 19;
      // Only a hint: the argument is still passed on, to be judged by the unrecognized-argument
      // check below.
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
  // With JSON or CSV on standard output, the readable report moves to standard error so that the
  // output still parses.
  if (!format.empty() && format != "console") options.out = stderr;

  benchmark::Initialize(&argc, argv, Help);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  // Pinning waits for the first benchmark that actually runs, so merely listing the tests does not
  // pin. The closures refer to this and to `options`, which live until Main returns.
  bool pinned = false;
  for (Comparison &comparison : Registry()) {
    benchmark::RegisterBenchmark(
        comparison.title().c_str(),
        [&comparison, &options, &pinned](benchmark::State &state) {
          if (!pinned) Pin(options.out);
          pinned = true;
          Comparison::Figures figures;
          for (auto _ : state) {
            figures = comparison.Run(options.rounds, options.scale, options.out);
            // The reported time is the first library case's median per operation, or the whole
            // elapsed time if there is no library case.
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
  // Comes after the benchmarks have run, as their closures refer to these entries; it also
  // releases what the cases captured.
  Registry().clear();
  return 0;
}

}  // namespace vybench
