// The Windows build's VYStringToInt, VYCharArrayToInt and VYUniquePArray beside a host that
// does the same work itself (run under Wine by scripts/bench_windows.sh): the digits of 4096
// runs of 1 to 18 digits (lengths drawn at random, the same for both sides) and of 19 digits
// beside a plain loop (value * 10 + digit) in a function of the host's; the bytes of runs of 4
// and 64 bytes beside a plain loop (shift and add); arrays of 100,000 entries, half of them
// repeats, beside an open-addressing hash set in the pointer's width on a table from calloc.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "VY_Tool.h"
#include "support/host_work.h"
#include "support/rounds.h"
#include "windows/bench_windows.h"

namespace vybench {

const char kProgramTitle[] = "The Windows build's number exports beside the host's own loops";

namespace {

constexpr size_t kRuns = 4096;

struct Runs {
  std::vector<char> bytes;
  std::vector<int32_t> starts, lengths;
};

// `kRuns` runs of digits, each of `shortest` to `longest` bytes.
void Fill(Runs &runs, int32_t shortest, int32_t longest) {
  std::mt19937 random(77);
  runs = Runs();
  for (size_t i = 0; i < kRuns; ++i) {
    const int32_t length = shortest + static_cast<int32_t>(random() % (longest - shortest + 1));
    runs.starts.push_back(static_cast<int32_t>(runs.bytes.size()));
    runs.lengths.push_back(length);
    for (int32_t k = 0; k < length; ++k)
      runs.bytes.push_back(static_cast<char>('0' + random() % 10));
  }
}

__attribute__((noinline)) int64_t PlainDigits(const char *digits, int32_t count) {
  uint64_t value = 0;
  for (int32_t i = 0; i < count; ++i) value = value * 10 + static_cast<uint8_t>(digits[i] - '0');
  return static_cast<int64_t>(value);
}

__attribute__((noinline)) int32_t PlainBytes(const unsigned char *bytes, int32_t count) {
  uint32_t sum = 0;
  for (int32_t k = 0; k < count; ++k) sum += uint32_t{bytes[count - 1 - k]} << (8 * (k & 3));
  return static_cast<int32_t>(sum);
}

template <typename Convert>
void SumRuns(const Runs &runs, Convert convert) {
  uint64_t sum = 0;
  for (size_t i = 0; i < kRuns; ++i) {
    sum += static_cast<uint64_t>(convert(runs.bytes.data() + runs.starts[i], runs.lengths[i]));
  }
  Keep(sum);
}

void RegisterDigits(int32_t shortest, int32_t longest) {
  auto runs = std::make_shared<Runs>();
  Compare(Format("VYStringToInt, %zu runs of %d to %d digits", kRuns, shortest, longest))
      .PerCall(kRuns)
      .Start([runs, shortest, longest] { Fill(*runs, shortest, longest); })
      .Finish([runs] { *runs = Runs(); })
      .Library("VYStringToInt", [runs] { SumRuns(*runs, VYStringToInt); })
      .Baseline("plain loop", [runs] { SumRuns(*runs, PlainDigits); });
}

int32_t LibraryBytes(const char *bytes, int32_t count) {
  return VYCharArrayToInt(reinterpret_cast<const unsigned char *>(bytes), count);
}

int32_t HostBytes(const char *bytes, int32_t count) {
  return PlainBytes(reinterpret_cast<const unsigned char *>(bytes), count);
}

void RegisterBytes(int32_t length) {
  auto runs = std::make_shared<Runs>();
  Compare(Format("VYCharArrayToInt, %zu runs of %d bytes", kRuns, length))
      .PerCall(kRuns)
      .Start([runs, length] { Fill(*runs, length, length); })
      .Finish([runs] { *runs = Runs(); })
      .Library("VYCharArrayToInt", [runs] { SumRuns(*runs, LibraryBytes); })
      .Baseline("plain loop", [runs] { SumRuns(*runs, HostBytes); });
}

// `count` entries: count / 2 distinct heap-like addresses, the rest copies of them, shuffled.
std::vector<void *> HalfRepeats(size_t count) {
  std::mt19937 random(5);
  const uintptr_t base = sizeof(void *) == 8 ? static_cast<uintptr_t>(0x5555'0000'0000u)
                                             : static_cast<uintptr_t>(0x0100'0000u);
  std::vector<void *> array;
  for (size_t i = 0; i < count - count / 2; ++i) {
    array.push_back(reinterpret_cast<void *>(base + 16 * (i * 7 + 1)));
  }
  const size_t distinct = array.size();
  while (array.size() < count) array.push_back(array[random() % distinct]);
  std::shuffle(array.begin(), array.end(), random);
  return array;
}

struct Arrays {
  std::vector<void *> master, work;
};

void RegisterUnique(size_t count) {
  auto arrays = std::make_shared<Arrays>();
  const auto restore = [arrays] {
    memcpy(arrays->work.data(), arrays->master.data(), arrays->master.size() * sizeof(void *));
  };
  Compare(Format("VYUniquePArray, %zu entries, half of them repeats", count))
      .Rounds(11)
      .Start([arrays, count] {
        arrays->master = HalfRepeats(count);
        arrays->work = arrays->master;
      })
      .Finish([arrays] { *arrays = Arrays(); })
      .Library(
          "VYUniquePArray",
          [arrays] {
            VYUniquePArray(arrays->work.data(), static_cast<int32_t>(arrays->work.size()));
            Clobber();
          },
          restore)
      .Baseline(
          "open-addressing hash set, calloc'd table",
          [arrays] {
            HashSet(arrays->work.data(), static_cast<int32_t>(arrays->work.size()));
            Clobber();
          },
          restore);
}

}  // namespace

void Register() {
  RegisterDigits(1, 18);
  RegisterDigits(19, 19);
  RegisterBytes(4);
  RegisterBytes(64);
  RegisterUnique(1000);
  RegisterUnique(100000);
}

}  // namespace vybench
