// VYUniquePArray beside the plain scan (each entry against every entry before it) on arrays of
// 16, 10^3, 10^5 and 10^6 entries of which half repeat an earlier one. The scan runs only where
// it finishes in seconds. Small arrays are timed in batches, the copies made outside the timed
// part. At the end the program prints scan time / library time per size, and how the library's
// time grows from 10^5 to 10^6 entries.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "VY_Tool.h"

namespace {

// The baseline: count x (count - 1) / 2 comparisons at most, no memory.
void Scan(void **array, int32_t count) {
  for (int32_t i = 1; i < count; ++i) {
    void *const value = array[i];
    if (value == nullptr) continue;
    for (int32_t j = 0; j < i; ++j) {
      if (array[j] == value) {
        array[i] = nullptr;
        break;
      }
    }
  }
}

// `count` entries: count / 2 distinct heap-like addresses, the rest copies of them, shuffled.
std::vector<void *> HalfRepeats(size_t count, uint32_t seed) {
  std::mt19937_64 random(seed);
  std::vector<uintptr_t> distinct;
  const uintptr_t base = sizeof(void *) == 8 ? uintptr_t{0x5555'0000'0000} : 0x1000'0000u;
  for (size_t i = 0; i < count - count / 2; ++i) distinct.push_back(base + 16 * (i * 7 + 1));
  std::shuffle(distinct.begin(), distinct.end(), random);
  std::vector<void *> array;
  for (uintptr_t v : distinct) array.push_back(reinterpret_cast<void *>(v));
  while (array.size() < count) array.push_back(array[random() % distinct.size()]);
  std::shuffle(array.begin(), array.end(), random);
  return array;
}

template <void (*Unique)(void **, int32_t)>
void Run(benchmark::State &state) {
  const size_t count = static_cast<size_t>(state.range(0));
  const size_t batch = std::max<size_t>(1, (size_t{1} << 16) / count);
  std::vector<void *> master;
  for (size_t b = 0; b < batch; ++b) {
    const std::vector<void *> one = HalfRepeats(count, static_cast<uint32_t>(b + 1));
    master.insert(master.end(), one.begin(), one.end());
  }
  std::vector<void *> work(master.size());
  for (auto _ : state) {
    state.PauseTiming();
    memcpy(work.data(), master.data(), master.size() * sizeof(void *));
    state.ResumeTiming();
    for (size_t b = 0; b < batch; ++b) Unique(work.data() + b * count, static_cast<int32_t>(count));
    benchmark::ClobberMemory();
  }
  // Time per array: the batch is counted as that many arrays.
  state.counters["arrays"] = benchmark::Counter(static_cast<double>(batch));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * batch * count));
  size_t left = 0;
  for (size_t i = 0; i < count; ++i) left += work[i] != nullptr ? 1 : 0;
  state.counters["kept"] = static_cast<double>(left);
}

// The console report, then the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        const double arrays = run.counters.at("arrays").value;
        per_array_[run.benchmark_name()] = run.GetAdjustedRealTime() / arrays;  // microseconds
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    printf("\nper array: library time, scan time, scan time / library time\n");
    for (const char *size : {"16", "1000", "100000", "1000000"}) {
      const auto lib = Find("Library", size);
      const auto scan = Find("Scan", size);
      if (lib < 0) continue;
      if (scan < 0) {
        printf("  %8s entries  %12.3f us  %12s\n", size, lib, "(not run)");
      } else {
        printf("  %8s entries  %12.3f us  %12.3f us  %10.2f\n", size, lib, scan, scan / lib);
      }
    }
    const double lib5 = Find("Library", "100000"), lib6 = Find("Library", "1000000");
    if (lib5 > 0 && lib6 > 0) {
      printf("library time at 10^6 / at 10^5: %.2f\n", lib6 / lib5);
    }
  }

 private:
  double Find(const char *side, const char *size) const {
    for (const auto &entry : per_array_) {
      if (entry.first.rfind(std::string(side) + "/" + size, 0) == 0) return entry.second;
    }
    return -1;
  }
  std::map<std::string, double> per_array_;
};

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  for (int64_t count : {16, 1000, 100000, 1000000}) {
    benchmark::RegisterBenchmark("Library", Run<VYUniquePArray>)
        ->Arg(count)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    if (count <= 100000) {
      auto *scan = benchmark::RegisterBenchmark("Scan", Run<Scan>)
                       ->Arg(count)
                       ->Unit(benchmark::kMicrosecond)
                       ->UseRealTime();
      if (count >= 100000) scan->Iterations(2);
    }
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
