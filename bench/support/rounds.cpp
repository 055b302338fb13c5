#include "support/rounds.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#if defined(_WIN32)
#include <windows.h>
#endif

#include <algorithm>
#include <deque>
#include <utility>

namespace vybench {

const Placement kPlacements[2] = {{"4 KiB aligned", 0}, {"at 16 mod 32", 16}};

double Now() {
#if defined(_WIN32)
  static const double tick = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1.0 / static_cast<double>(frequency.QuadPart);
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) * tick;
#else
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
#endif
}

std::string Format(const char *format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

Buffer::Buffer(size_t size, size_t offset) : size_(size) {
  // One page more than needed, the data placed from the first page boundary in it (the C
  // runtime of Windows has no aligned_alloc).
  constexpr size_t kPage = 4096;
  const size_t total = (size + offset + kPage - 1) / kPage * kPage + 2 * kPage;
  block_ = malloc(total);
  if (block_ == nullptr) {
    fprintf(stderr, "out of memory for a buffer of %zu bytes\n", size);
    exit(1);
  }
  memset(block_, 0, total);
  const uintptr_t start = reinterpret_cast<uintptr_t>(block_);
  data_ = static_cast<char *>(block_) + ((kPage - start % kPage) % kPage) + offset;
}

Buffer::Buffer(Buffer &&other) noexcept { *this = std::move(other); }

Buffer &Buffer::operator=(Buffer &&other) noexcept {
  std::swap(block_, other.block_);
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  return *this;
}

Buffer::~Buffer() { free(block_); }

namespace {

struct Spread {
  double median, low, high;  // low and high: the middle half
};

double Quantile(const std::vector<double> &sorted, double q) {
  const double at = q * static_cast<double>(sorted.size() - 1);
  const size_t below = static_cast<size_t>(at);
  if (below + 1 >= sorted.size()) return sorted.back();
  const double part = at - static_cast<double>(below);
  return sorted[below] * (1 - part) + sorted[below + 1] * part;
}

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
    c.calls = once >= budget ? 1 : std::min(long{1} << 30, static_cast<long>(budget / once) + 1);
  }
  for (int round = 0; round < rounds; ++round) {
    const bool forward = round % 2 == 0;
    for (size_t k = 0; k < cases_.size(); ++k) {
      Case &c = cases_[forward ? k : cases_.size() - 1 - k];
      c.seconds.push_back(Sample(c));
    }
  }
  Figures figures;
  figures.bytes = bytes_;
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
  for (Case &c : cases_) c.seconds.clear();
  figures.seconds = Now() - began;
  return figures;
}

Comparison &Compare(std::string title) {
  Registry().emplace_back(std::move(title));
  return Registry().back();
}

std::vector<Comparison *> Comparisons() {
  std::vector<Comparison *> all;
  for (Comparison &comparison : Registry()) all.push_back(&comparison);
  return all;
}

void ClearComparisons() { Registry().clear(); }

}  // namespace vybench
