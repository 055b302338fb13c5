// VYStringToInt beside std::from_chars and a plain loop (value * 10 + digit), and
// VYCharArrayToInt beside a plain loop (shift and add), on batches of 4096 runs of 3, 19 and
// 1000 digits or of 4 and 64 bytes. Every side reads the same runs and sums the results.
#include <stdint.h>
#include <string.h>

#include <charconv>
#include <memory>
#include <random>

#include "VY_Tool.h"
#include "num/num_bench.h"
#include "support/harness.h"

namespace vybench {
namespace {

// Times turning digit runs and byte runs into integers, with every side reading one shared block
// of digit characters. FillDigits makes the block in the start step from a fixed seed; each case
// then walks all the runs and keeps the sum, so the conversions cannot be dropped as unused.
// RegisterDigits chooses the lengths and adds one misaligned variant of each kind.
constexpr size_t kRuns = 4096;

// The runs lie end to end with no terminator between them, so a reader must be given the length or
// it would go on into the next run.
struct Runs {
  Buffer bytes;
  size_t length = 0;
  uint64_t sink = 0;
  const char *Run(size_t i) const { return bytes.data() + i * length; }
};

void FillDigits(Runs &runs, size_t length, size_t offset) {
  runs.length = length;
  runs.bytes = Buffer(kRuns * length, offset);
  std::mt19937 random(77);
  for (size_t i = 0; i < kRuns * length; ++i) {
    runs.bytes.data()[i] = static_cast<char>('0' + random() % 10);
  }
}

// "305" goes 3, 30, 305. A run of 1000 digits overflows, which in unsigned arithmetic wraps modulo
// 2^64.
uint64_t PlainDigits(const char *digits, size_t length) {
  uint64_t value = 0;
  for (size_t i = 0; i < length; ++i) value = value * 10 + static_cast<uint8_t>(digits[i] - '0');
  return value;
}

// Adds big-endian 32-bit words counted from the end, modulo 2^32: the bytes 1, 2, 3, 4 give
// 0x01020304. The shift starts again at 0 after every fourth byte, so 64 bytes give the sum of 16
// words.
uint32_t PlainBytes(const unsigned char *bytes, size_t length) {
  uint32_t sum = 0;
  for (size_t k = 0; k < length; ++k) sum += uint32_t{bytes[length - 1 - k]} << (8 * (k & 3));
  return sum;
}

void RegisterStringToInt(size_t length, const Placement &place) {
  auto runs = std::make_shared<Runs>();
  // One operation is one run: PerCall divides the time by the 4096 runs of a call, and Bytes gives
  // the size of a single run to match.
  Comparison &c =
      Compare(Format("VYStringToInt, %zu runs of %zu digits, %s", kRuns, length, place.name))
          .PerCall(kRuns)
          .Bytes(static_cast<double>(length))
          .Start([runs, length, place] { FillDigits(*runs, length, place.offset); })
          .Finish([runs] { *runs = Runs(); });
  c.Library("VYStringToInt", [runs] {
    uint64_t sum = 0;
    for (size_t i = 0; i < kRuns; ++i) {
      sum += static_cast<uint64_t>(VYStringToInt(runs->Run(i), static_cast<int32_t>(runs->length)));
    }
    Keep(runs->sink = sum);
  });
  // from_chars refuses values beyond 64 bits, so it is only a baseline where they fit.
  if (length <= 19) {
    c.Baseline("std::from_chars", [runs] {
      uint64_t sum = 0;
      for (size_t i = 0; i < kRuns; ++i) {
        uint64_t value = 0;
        std::from_chars(runs->Run(i), runs->Run(i) + runs->length, value);
        sum += value;
      }
      Keep(runs->sink = sum);
    });
  }
  c.Baseline("plain loop", [runs] {
    uint64_t sum = 0;
    for (size_t i = 0; i < kRuns; ++i) sum += PlainDigits(runs->Run(i), runs->length);
    Keep(runs->sink = sum);
  });
}

void RegisterCharArrayToInt(size_t length, const Placement &place) {
  auto runs = std::make_shared<Runs>();
  Compare(Format("VYCharArrayToInt, %zu runs of %zu bytes, %s", kRuns, length, place.name))
      .PerCall(kRuns)
      .Bytes(static_cast<double>(length))
      .Start([runs, length, place] { FillDigits(*runs, length, place.offset); })
      .Finish([runs] { *runs = Runs(); })
      .Library("VYCharArrayToInt",
               [runs] {
                 uint64_t sum = 0;
                 for (size_t i = 0; i < kRuns; ++i) {
                   // Through uint32_t first, so that a result with its top bit set widens with
                   // zeros, as the result of PlainBytes does.
                   sum += static_cast<uint32_t>(
                       VYCharArrayToInt(reinterpret_cast<const unsigned char *>(runs->Run(i)),
                                        static_cast<int32_t>(runs->length)));
                 }
                 Keep(runs->sink = sum);
               })
      .Baseline("plain loop", [runs] {
        uint64_t sum = 0;
        for (size_t i = 0; i < kRuns; ++i) {
          sum += PlainBytes(reinterpret_cast<const unsigned char *>(runs->Run(i)), runs->length);
        }
        Keep(runs->sink = sum);
      });
}

}  // namespace

void RegisterDigits() {
  for (size_t length : {size_t{3}, size_t{19}, size_t{1000}}) {
    RegisterStringToInt(length, kPlacements[0]);
  }
  RegisterStringToInt(19, kPlacements[1]);
  for (size_t length : {size_t{4}, size_t{64}}) RegisterCharArrayToInt(length, kPlacements[0]);
  RegisterCharArrayToInt(64, kPlacements[1]);
}

}  // namespace vybench
