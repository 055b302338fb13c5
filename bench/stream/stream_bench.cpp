// Reading a stream of 64 segments of 8 MiB in 64 KiB requests, beside fread of one file that
// holds the same 512 MiB, with the same requests. Both come from the page cache: the files are
// made once, read once before timing, and removed at the end. The rounds alternate between
// the two, and the last line gives the stream's throughput as a share of fread's.
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "VY_Tool.h"

namespace {

namespace fs = std::filesystem;

const size_t kSegments = 64;
const size_t kSegmentSize = 8u << 20;
const size_t kTotal = kSegments * kSegmentSize;
const size_t kRequest = 64u << 10;
const int kRounds = 5;

fs::path g_folder;
std::vector<std::string> g_segments;
std::string g_whole;

bool MakeFiles() {
  std::random_device entropy;
  g_folder = fs::temp_directory_path() / ("vybench-stream-" + std::to_string(entropy()));
  std::error_code error;
  if (!fs::create_directory(g_folder, error)) return false;
  std::vector<char> block(kSegmentSize);
  std::mt19937 random(12345);
  g_whole = (g_folder / "whole.bin").string();
  FILE *whole = fopen(g_whole.c_str(), "wb");
  if (whole == nullptr) return false;
  bool ok = true;
  for (size_t i = 0; i < kSegments && ok; ++i) {
    for (char &byte : block) byte = static_cast<char>(random());
    g_segments.push_back((g_folder / ("seg" + std::to_string(i) + ".bin")).string());
    FILE *segment = fopen(g_segments.back().c_str(), "wb");
    ok = segment != nullptr && fwrite(block.data(), 1, block.size(), segment) == block.size();
    if (segment != nullptr) ok = fclose(segment) == 0 && ok;
    ok = ok && fwrite(block.data(), 1, block.size(), whole) == block.size();
  }
  return fclose(whole) == 0 && ok;
}

// Reads a file through once so that the timed passes find it in the page cache.
void Warm(const std::string &path) {
  std::vector<char> buffer(kRequest);
  FILE *file = fopen(path.c_str(), "rb");
  if (file == nullptr) return;
  while (fread(buffer.data(), 1, buffer.size(), file) == buffer.size()) {
  }
  fclose(file);
}

void FreadOneFile(benchmark::State &state) {
  std::vector<char> buffer(kRequest);
  FILE *file = fopen(g_whole.c_str(), "rb");
  if (file == nullptr) return state.SkipWithError("cannot open the file");
  for (auto _ : state) {
    rewind(file);
    size_t total = 0, got = 0;
    while ((got = fread(buffer.data(), 1, kRequest, file)) > 0) total += got;
    benchmark::DoNotOptimize(buffer.data());
    if (total != kTotal) state.SkipWithError("short pass");
  }
  fclose(file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

void StreamOf64Segments(benchmark::State &state) {
  std::vector<char> buffer(kRequest);
  std::vector<const char *> paths;
  for (const std::string &path : g_segments) paths.push_back(path.c_str());
  VYFileStream *stream = VYFileStreamOpen(paths.data(), static_cast<int32_t>(paths.size()), "rb");
  if (stream == nullptr) return state.SkipWithError("cannot open the stream");
  for (auto _ : state) {
    VYFileStreamRewind(stream);
    size_t total = 0;
    uint32_t got = 0;
    while ((got = VYFileStreamRead(buffer.data(), 1, kRequest, stream)) > 0) total += got;
    benchmark::DoNotOptimize(buffer.data());
    if (total != kTotal) state.SkipWithError("short pass");
  }
  VYFileStreamClose(stream);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

// The console report, and at the end the medians of both and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      const std::string name = run.benchmark_name();
      const auto rate = run.counters.find("bytes_per_second");
      if (rate == run.counters.end() || run.error_occurred) continue;
      const std::string family = name.substr(0, name.find('/'));
      rates_[family].push_back(rate->second);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double stream = Median("stream_64_segments"), single = Median("fread_one_file");
    if (stream > 0 && single > 0) {
      printf("stream %.0f MiB/s, fread %.0f MiB/s (medians of %d rounds): ratio %.3f\n",
             stream / (1 << 20), single / (1 << 20), kRounds, stream / single);
    }
  }

 private:
  double Median(const std::string &family) {
    std::vector<double> values = rates_[family];
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  }
  std::map<std::string, std::vector<double>> rates_;
};

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (!MakeFiles()) {
    fprintf(stderr, "bench_stream: cannot create the files\n");
    std::error_code error;
    fs::remove_all(g_folder, error);
    return 1;
  }
  Warm(g_whole);
  for (const std::string &segment : g_segments) Warm(segment);
  for (int round = 0; round < kRounds; ++round) {
    const std::string suffix = "/round:" + std::to_string(round + 1);
    benchmark::RegisterBenchmark(("fread_one_file" + suffix).c_str(), FreadOneFile)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("stream_64_segments" + suffix).c_str(), StreamOf64Segments)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5)
        ->UseRealTime();
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code error;
  fs::remove_all(g_folder, error);
  return 0;
}
