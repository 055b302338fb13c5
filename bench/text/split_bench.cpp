// VYSplit of a 64 MiB text of comma-separated fields (about 8 bytes each, the comma
// included) beside a baseline that does the least the interface allows: one memchr loop that
// copies each piece into its own zero-filled block and fills a zero-filled pointer array.
// Both sides release everything after each iteration. The ratio of their throughputs is
// printed at the end.
#include <stdlib.h>
#include <string.h>

#include <map>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "VY_Tool.h"

namespace {

constexpr size_t kTextSize = 64u << 20;

const std::string &Text() {
  static const std::string text = [] {
    std::mt19937 random(20261222);
    std::string built;
    built.reserve(kTextSize + 16);
    while (built.size() < kTextSize) {
      const size_t length = 4 + random() % 7;  // 4 .. 10 bytes, 7 on average, then the comma
      for (size_t i = 0; i < length; ++i) built += static_cast<char>('a' + random() % 26);
      built += ',';
    }
    built.resize(kTextSize);
    return built;
  }();
  return text;
}

void BM_VYSplit(benchmark::State &state) {
  const std::string &text = Text();
  int64_t pieces = 0;
  for (auto _ : state) {
    int32_t count = 0;
    char **array = VYSplit(text.c_str(), ",", &count);
    benchmark::DoNotOptimize(array);
    if (array == nullptr) {
      state.SkipWithError("VYSplit returned null");
      return;
    }
    for (int32_t i = 0; i < count; ++i) VYCallStdFree(array[i]);
    VYCallStdFree(array);
    pieces = count;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.counters["pieces"] = static_cast<double>(pieces);
}

void BM_Baseline(benchmark::State &state) {
  const std::string &text = Text();
  int64_t pieces = 0;
  for (auto _ : state) {
    const char *const begin = text.c_str();
    const char *const end = begin + text.size();
    // At most one piece for every two bytes, plus one.
    char **array = static_cast<char **>(calloc(text.size() / 2 + 1, sizeof(char *)));
    size_t count = 0;
    for (const char *start = begin; start < end;) {
      const char *comma = static_cast<const char *>(memchr(start, ',', end - start));
      const char *stop = comma != nullptr ? comma : end;
      if (stop > start) {
        const size_t length = static_cast<size_t>(stop - start);
        char *piece = static_cast<char *>(calloc(1, length + 1));
        memcpy(piece, start, length);
        array[count++] = piece;
      }
      start = stop + 1;
    }
    benchmark::DoNotOptimize(array);
    for (size_t i = 0; i < count; ++i) free(array[i]);
    free(array);
    pieces = static_cast<int64_t>(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.counters["pieces"] = static_cast<double>(pieces);
}

BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_VYSplit)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Prints as usual and remembers each benchmark's bytes per second for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      const auto found = run.counters.find("bytes_per_second");
      if (found != run.counters.end()) rates_[run.run_name.function_name] = found->second.value;
    }
  }
  double Rate(const std::string &name) const {
    const auto found = rates_.find(name);
    return found != rates_.end() ? found->second : 0.0;
  }

 private:
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Text();  // built once, outside the timings
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double library = reporter.Rate("BM_VYSplit"), baseline = reporter.Rate("BM_Baseline");
  if (library > 0 && baseline > 0) {
    printf("VYSplit / baseline throughput: %.2f\n", library / baseline);
  }
  benchmark::Shutdown();
  return 0;
}
