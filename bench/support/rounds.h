// rounds.h -- the statistics that every benchmark program shares, on Linux and on Windows:
// buffers at a chosen alignment, rounds that interleave the library with its baselines,
// medians and spreads, and the report. No benchmark framework: support/harness.h runs these
// comparisons on Google Benchmark (the Linux programs), bench/windows/main.cpp on its own (the
// Windows programs under Wine).
//
// A program registers comparisons:
//
//   vybench::Compare("VYSplit, 64 MiB of short fields")
//       .Bytes(text.size())
//       .Library("VYSplit", [&] { ... })
//       .Baseline("memchr walk, malloc per piece", [&] { ... })
//       .Limit("memcpy of the text", [&] { ... });
//
// Each round runs every case of a comparison once, in turns (forward in even rounds, backward
// in odd ones, so that a drift of the machine falls on all of them alike), each for about the
// same time. The report gives each case's median time per operation with the middle half of
// the rounds, and the library's time over each other case's, taken round by round.
#ifndef VY_BENCH_SUPPORT_ROUNDS_H
#define VY_BENCH_SUPPORT_ROUNDS_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vybench {

// Makes the compiler assume that `value` (and whatever memory it reaches) is used.
template <typename T>
inline void Keep(const T &value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

// Makes the compiler assume that all memory may have been read and written.
inline void Clobber() { asm volatile("" : : : "memory"); }

// Seconds on a monotonic clock.
double Now();

// A block of `size` bytes that starts `offset` bytes past a 4 KiB boundary; zero-filled.
class Buffer {
 public:
  Buffer() = default;
  Buffer(size_t size, size_t offset);
  Buffer(Buffer &&other) noexcept;
  Buffer &operator=(Buffer &&other) noexcept;
  Buffer(const Buffer &) = delete;
  Buffer &operator=(const Buffer &) = delete;
  ~Buffer();

  char *data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void *block_ = nullptr;
  char *data_ = nullptr;
  size_t size_ = 0;
};

// Where the benchmarks put their buffers: 4 KiB aligned, and 16 bytes past that, which is
// 16 mod 32 (several times slower on some processors for every reader and writer alike).
struct Placement {
  const char *name;
  size_t offset;
};
extern const Placement kPlacements[2];

enum class Role { kLibrary, kBaseline, kLimit };

class Comparison {
 public:
  explicit Comparison(std::string title) : title_(std::move(title)) {}

  // Bytes that one operation handles, for the throughput column; 0 leaves it out.
  Comparison &Bytes(double bytes) {
    bytes_ = bytes;
    return *this;
  }
  // Operations that one call of each case's function makes (a batch of small calls), so that
  // times are given per operation.
  Comparison &PerCall(double operations) {
    per_call_ = operations;
    return *this;
  }
  Comparison &Rounds(int rounds) {
    rounds_ = rounds;
    return *this;
  }
  // The time each case gets in every round (at least one call).
  Comparison &RoundSeconds(double seconds) {
    round_seconds_ = seconds;
    return *this;
  }
  // Run once before the first round and once after the last (building and releasing the
  // data), only when the comparison is selected.
  Comparison &Start(std::function<void()> start) {
    start_ = std::move(start);
    return *this;
  }
  Comparison &Finish(std::function<void()> finish) {
    finish_ = std::move(finish);
    return *this;
  }
  // A line printed under the figures (a note about the data, a counter).
  Comparison &Note(std::function<std::string()> note) {
    note_ = std::move(note);
    return *this;
  }

  // The cases. `prepare`, when given, runs untimed before every call of `run` (restoring an
  // input that the call consumes); each call is then timed on its own.
  Comparison &Add(Role role, std::string name, std::function<void()> run,
                  std::function<void()> prepare = {});
  Comparison &Library(std::string name, std::function<void()> run,
                      std::function<void()> prepare = {}) {
    return Add(Role::kLibrary, std::move(name), std::move(run), std::move(prepare));
  }
  Comparison &Baseline(std::string name, std::function<void()> run,
                       std::function<void()> prepare = {}) {
    return Add(Role::kBaseline, std::move(name), std::move(run), std::move(prepare));
  }
  Comparison &Limit(std::string name, std::function<void()> run,
                    std::function<void()> prepare = {}) {
    return Add(Role::kLimit, std::move(name), std::move(run), std::move(prepare));
  }

  // What one run found: each library case's median time per operation, and its time over each
  // other case's, taken round by round.
  struct Ratio {
    std::string library, other;
    double median, low, high;
  };
  struct Figures {
    std::vector<std::pair<std::string, double>> library_seconds;
    std::vector<Ratio> ratios;
    double bytes = 0;    // per operation
    double seconds = 0;  // the whole run
    std::string note;
  };

  const std::string &title() const { return title_; }
  // Runs the rounds and prints the report to `out`; `rounds` overrides the comparison's own
  // when > 0.
  Figures Run(int rounds, double time_scale, FILE *out);

 private:
  struct Case {
    Role role;
    std::string name;
    std::function<void()> run;
    std::function<void()> prepare;
    long calls = 1;               // calls per round
    std::vector<double> seconds;  // per operation, one entry per round
  };
  double Sample(Case &c);

  std::string title_;
  double bytes_ = 0;
  double per_call_ = 1;
  int rounds_ = 11;
  double round_seconds_ = 0.2;
  std::function<void()> start_, finish_;
  std::function<std::string()> note_;
  std::vector<Case> cases_;
};

// Registers a comparison; the reference stays valid until ClearComparisons.
Comparison &Compare(std::string title);

// The registered comparisons, in the order of registration, for a program's main to run.
std::vector<Comparison *> Comparisons();
void ClearComparisons();

// Formats like printf into a std::string.
// (mingw-w64's C++ library takes its own printf, which knows %zu, instead of msvcrt's.)
#if defined(__MINGW32__)
std::string Format(const char *format, ...) __attribute__((format(gnu_printf, 1, 2)));
#else
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
#endif

}  // namespace vybench

#endif  // VY_BENCH_SUPPORT_ROUNDS_H
