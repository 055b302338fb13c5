// Streams read in 64 KiB requests from the page cache, each beside its baselines and the
// machine's limit for the same bytes (memcpy):
//   - 64 files of 8 KiB, opened, read to the end and closed, beside fopen/fread/fclose of the
//     same files one after another, and of one file that holds them all;
//   - 64 files of 8 MiB, rewound and read to the end, beside fread of one file of 512 MiB.
// The files are made once, read once before timing, and removed at the end. The destination
// is 4 KiB aligned, and in a second variant 16 mod 32. The program pins itself to the core it
// starts on. Each round runs every case of a comparison in turn (forward in even rounds,
// backward in odd ones) for about the same time; the report gives each case's median time
// with the middle half of the rounds, and the library's time over each other case's, taken
// round by round.
//
//   bench_stream [--rounds=N] [--scale=F] [--filter=TEXT]
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "VY_Tool.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kSegments = 64;
constexpr size_t kRequest = 64u << 10;

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

inline void Clobber() { asm volatile("" : : : "memory"); }

[[noreturn]] void Fail(const char *what) {
  fprintf(stderr, "bench_stream: %s\n", what);
  exit(1);
}

// A block of `size` bytes starting `offset` bytes past a 4 KiB boundary.
class Buffer {
 public:
  Buffer() = default;
  Buffer(size_t size, size_t offset) : block_(aligned_alloc(4096, Round(size + offset))) {
    if (block_ == nullptr) Fail("out of memory");
    memset(block_, 0, Round(size + offset));
    data_ = static_cast<char *>(block_) + offset;
  }
  Buffer(Buffer &&other) noexcept : block_(other.block_), data_(other.data_) {
    other.block_ = nullptr;
  }
  Buffer &operator=(Buffer &&other) noexcept {
    std::swap(block_, other.block_);
    std::swap(data_, other.data_);
    return *this;
  }
  ~Buffer() { free(block_); }
  char *data() const { return data_; }

 private:
  static size_t Round(size_t size) { return (size + 4095) / 4096 * 4096; }
  void *block_ = nullptr;
  char *data_ = nullptr;
};

struct Placement {
  const char *name;
  size_t offset;
};
const Placement kPlacements[] = {{"4 KiB aligned", 0}, {"at 16 mod 32", 16}};

// The segment files of one size, one file holding all of them, and the same bytes in memory.
struct Files {
  size_t segment_size = 0;
  std::vector<std::string> segments;
  std::vector<const char *> paths;
  std::string whole;
  Buffer source;
  size_t Total() const { return kSegments * segment_size; }
};

fs::path g_folder;

size_t ReadAll(FILE *file, char *dest) {
  size_t total = 0, got = 0;
  while ((got = fread(dest, 1, kRequest, file)) > 0) total += got;
  return total;
}

size_t ReadStream(VYFileStream *stream, char *dest) {
  size_t total = 0;
  uint32_t got = 0;
  while ((got = VYFileStreamRead(dest, 1, kRequest, stream)) > 0) total += got;
  return total;
}

void Check(size_t got, size_t expected) {
  if (got != expected) Fail("a pass read fewer bytes than the files hold");
}

void Make(Files &files, size_t segment_size) {
  files.segment_size = segment_size;
  files.source = Buffer(files.Total(), 0);
  std::mt19937 random(12345);
  for (size_t i = 0; i < files.Total(); ++i) files.source.data()[i] = static_cast<char>(random());
  const std::string tag = std::to_string(segment_size);
  files.whole = (g_folder / ("whole-" + tag)).string();
  FILE *whole = fopen(files.whole.c_str(), "wb");
  if (whole == nullptr) Fail("cannot create the files");
  bool ok = fwrite(files.source.data(), 1, files.Total(), whole) == files.Total();
  ok = fclose(whole) == 0 && ok;
  for (size_t i = 0; i < kSegments && ok; ++i) {
    files.segments.push_back((g_folder / ("seg-" + tag + "-" + std::to_string(i))).string());
    FILE *segment = fopen(files.segments.back().c_str(), "wb");
    ok = segment != nullptr &&
         fwrite(files.source.data() + i * segment_size, 1, segment_size, segment) == segment_size;
    if (segment != nullptr) ok = fclose(segment) == 0 && ok;
  }
  if (!ok) Fail("cannot create the files");
  for (const std::string &path : files.segments) files.paths.push_back(path.c_str());
  // Into the page cache.
  Buffer scratch(kRequest, 0);
  for (const std::string &path : files.segments) {
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) Fail("cannot read the files");
    Check(ReadAll(file, scratch.data()), segment_size);
    fclose(file);
  }
  FILE *file = fopen(files.whole.c_str(), "rb");
  if (file == nullptr) Fail("cannot read the files");
  Check(ReadAll(file, scratch.data()), files.Total());
  fclose(file);
}

// One case: what it runs, and its time per call in every round.
struct Case {
  Case(std::string name_, std::function<void()> run_) : name(std::move(name_)), run(run_) {}
  std::string name;
  std::function<void()> run;
  long calls = 1;
  std::vector<double> seconds;
};

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const size_t low = static_cast<size_t>(at);
  const size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

std::string Time(double seconds) {
  char text[32];
  if (seconds >= 1e-3) {
    snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
  } else {
    snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
  }
  return text;
}

// Runs the cases in interleaved rounds (the first is the library's) and prints the report.
void Compare(const std::string &title, double bytes, std::vector<Case> cases, int rounds,
             double round_seconds) {
  for (Case &c : cases) {  // calibrate: calls that take about round_seconds
    c.run();
    const double start = Now();
    long calls = 0;
    while (Now() - start < round_seconds / 4) c.run(), ++calls;
    c.calls = std::max(1L, static_cast<long>(calls * 4));
  }
  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < cases.size(); ++k) {
      Case &c = cases[round % 2 == 0 ? k : cases.size() - 1 - k];
      const double start = Now();
      for (long i = 0; i < c.calls; ++i) c.run();
      c.seconds.push_back((Now() - start) / static_cast<double>(c.calls));
    }
  }
  printf("\n%s (%d rounds)\n", title.c_str(), rounds);
  printf("  %-56s %12s %22s %10s\n", "case", "median", "middle half", "MiB/s");
  for (const Case &c : cases) {
    const double median = Quantile(c.seconds, 0.5);
    const std::string spread =
        Time(Quantile(c.seconds, 0.25)) + " .. " + Time(Quantile(c.seconds, 0.75));
    printf("  %-56s %12s %22s %10.0f\n", c.name.c_str(), Time(median).c_str(), spread.c_str(),
           bytes / median / (1 << 20));
  }
  for (size_t k = 1; k < cases.size(); ++k) {
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      ratios.push_back(cases[0].seconds[static_cast<size_t>(round)] /
                       cases[k].seconds[static_cast<size_t>(round)]);
    }
    printf("  library / %-45s %8.3f  (middle half %.3f .. %.3f)\n", cases[k].name.c_str(),
           Quantile(ratios, 0.5), Quantile(ratios, 0.25), Quantile(ratios, 0.75));
  }
  fflush(stdout);
}

void Small(const Placement &place, int rounds, double scale) {
  Files files;
  Make(files, 8u << 10);
  const Buffer dest(kRequest, place.offset);
  char *to = dest.data();
  std::vector<Case> cases;
  cases.emplace_back("VYFileStreamOpen, VYFileStreamRead, VYFileStreamClose", [&] {
    VYFileStream *stream = VYFileStreamOpen(files.paths.data(), kSegments, "rb");
    if (stream == nullptr) Fail("cannot open the stream");
    Check(ReadStream(stream, to), files.Total());
    VYFileStreamClose(stream);
  });
  cases.emplace_back("fopen, fread, fclose of each file", [&] {
    size_t total = 0;
    for (const char *path : files.paths) {
      FILE *file = fopen(path, "rb");
      if (file == nullptr) Fail("cannot open a file");
      total += ReadAll(file, to);
      fclose(file);
    }
    Check(total, files.Total());
  });
  cases.emplace_back("fopen, fread, fclose of one file of 512 KiB", [&] {
    FILE *file = fopen(files.whole.c_str(), "rb");
    if (file == nullptr) Fail("cannot open a file");
    Check(ReadAll(file, to), files.Total());
    fclose(file);
  });
  cases.emplace_back("memcpy of the bytes in 8 KiB pieces", [&] {
    for (size_t at = 0; at < files.Total(); at += files.segment_size) {
      memcpy(to, files.source.data() + at, files.segment_size);
      Clobber();
    }
  });
  Compare(
      std::string("Stream of 64 files of 8 KiB, opened, read, closed; destination ") + place.name,
      static_cast<double>(files.Total()), std::move(cases), rounds, 0.2 * scale);
}

void Large(const Placement &place, int rounds, double scale) {
  Files files;
  Make(files, 8u << 20);
  const Buffer dest(kRequest, place.offset);
  char *to = dest.data();
  VYFileStream *stream = VYFileStreamOpen(files.paths.data(), kSegments, "rb");
  FILE *whole = fopen(files.whole.c_str(), "rb");
  if (stream == nullptr || whole == nullptr) Fail("cannot open the files");
  std::vector<Case> cases;
  cases.emplace_back("VYFileStreamRewind, VYFileStreamRead", [&] {
    VYFileStreamRewind(stream);
    Check(ReadStream(stream, to), files.Total());
  });
  cases.emplace_back("rewind, fread of one file of 512 MiB", [&] {
    rewind(whole);
    Check(ReadAll(whole, to), files.Total());
  });
  cases.emplace_back("memcpy of the bytes in 64 KiB pieces", [&] {
    for (size_t at = 0; at < files.Total(); at += kRequest) {
      memcpy(to, files.source.data() + at, kRequest);
      Clobber();
    }
  });
  Compare(std::string("Stream of 64 files of 8 MiB, rewound, read; destination ") + place.name,
          static_cast<double>(files.Total()), std::move(cases), std::max(3, rounds / 2),
          0.5 * scale);
  VYFileStreamClose(stream);
  fclose(whole);
}

// Pins the program to the core it runs on, so that every case sees the same caches.
void Pin() {
  const int cpu = sched_getcpu();
  cpu_set_t set;
  CPU_ZERO(&set);
  if (cpu >= 0) CPU_SET(cpu, &set);
  if (cpu < 0 || sched_setaffinity(0, sizeof set, &set) != 0) {
    fprintf(stderr, "bench_stream: not pinned to one core\n");
    return;
  }
  printf("pinned to core %d\n", cpu);
}

}  // namespace

int main(int argc, char **argv) {
  int rounds = 15;
  double scale = 1;
  std::string filter;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, atoi(argv[i] + 9));
    if (strncmp(argv[i], "--scale=", 8) == 0) scale = atof(argv[i] + 8);
    if (strncmp(argv[i], "--filter=", 9) == 0) filter = argv[i] + 9;
  }
  std::random_device entropy;
  g_folder = fs::temp_directory_path() / ("vybench-stream-" + std::to_string(entropy()));
  std::error_code error;
  if (!fs::create_directory(g_folder, error)) Fail("cannot create a folder for the files");
  atexit([] {
    std::error_code ignored;
    fs::remove_all(g_folder, ignored);
  });
  Pin();
  for (const Placement &place : kPlacements) {
    if (filter.empty() || filter == "small") Small(place, rounds, scale);
  }
  for (const Placement &place : kPlacements) {
    if (filter.empty() || filter == "large") Large(place, rounds, scale);
  }
  return 0;
}
