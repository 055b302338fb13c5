// VYUtf82Unicode and VYUnicode2Utf8 beside ICU's u_strFromUTF8WithSub / u_strToUTF8WithSub on
// three texts of 4 MiB: pure ASCII, mixed Latin/Cyrillic/CJK, and emoji-heavy. Both sides do
// both passes (size query, then conversion into a new block of that size) and release the
// block. At the end the program prints ICU time / library time per text and direction.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unicode/ustring.h>

#include "VY_Tool.h"

namespace {

constexpr size_t kTextBytes = 4u << 20;

void Append(uint32_t cp, std::string *out) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | (cp >> 6));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out += static_cast<char>(0xE0 | (cp >> 12));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (cp >> 18));
    *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Words of 2..10 characters drawn from `pick`, separated by spaces and now and then by
// punctuation and line breaks.
template <typename Pick>
std::string Words(uint32_t seed, Pick pick) {
  std::mt19937 rng(seed);
  std::string text;
  while (text.size() < kTextBytes) {
    const int length = std::uniform_int_distribution<int>(2, 10)(rng);
    for (int i = 0; i < length; ++i) Append(pick(rng), &text);
    const int gap = std::uniform_int_distribution<int>(0, 15)(rng);
    text += gap == 0 ? ".\n" : gap == 1 ? ", " : " ";
  }
  return text;
}

std::string AsciiText() {
  return Words(1, [](std::mt19937 &rng) {
    return static_cast<uint32_t>(std::uniform_int_distribution<int>('a', 'z')(rng));
  });
}

std::string MixedText() {
  // Each word in one script: Latin with accents, Cyrillic, or CJK ideographs.
  std::mt19937 script_rng(7);
  int script = 0, left = 0;
  return Words(2, [&](std::mt19937 &rng) -> uint32_t {
    if (left-- <= 0) {
      script = std::uniform_int_distribution<int>(0, 2)(script_rng);
      left = std::uniform_int_distribution<int>(2, 10)(script_rng);
    }
    switch (script) {
      case 0: {
        const int r = std::uniform_int_distribution<int>(0, 35)(rng);
        return r < 26 ? 'a' + r : 0xE0 + (r - 26);  // a..z, a few of U+00E0..U+00E9
      }
      case 1:
        return std::uniform_int_distribution<uint32_t>(0x0430, 0x044F)(rng);
      default:
        return std::uniform_int_distribution<uint32_t>(0x4E00, 0x9FFF)(rng);
    }
  });
}

std::string EmojiText() {
  return Words(3, [](std::mt19937 &rng) -> uint32_t {
    const int r = std::uniform_int_distribution<int>(0, 9)(rng);
    if (r < 7) return std::uniform_int_distribution<uint32_t>(0x1F300, 0x1F64F)(rng);
    if (r < 8) return std::uniform_int_distribution<uint32_t>(0x2600, 0x26FF)(rng);
    return static_cast<uint32_t>(std::uniform_int_distribution<int>('a', 'z')(rng));
  });
}

struct Text {
  const char *name;
  std::string utf8;
  std::vector<VYWChar> utf16;  // terminator included
};

std::vector<Text> &Texts() {
  static std::vector<Text> texts = [] {
    std::vector<Text> t;
    t.push_back({"ascii", AsciiText(), {}});
    t.push_back({"mixed", MixedText(), {}});
    t.push_back({"emoji", EmojiText(), {}});
    for (Text &text : t) {
      int32_t length = 0;
      VYWChar *units = VYUtf82Unicode(text.utf8.c_str(), &length);
      text.utf16.assign(units, units + length + 1);
      VYCallStdFree(units);
    }
    return t;
  }();
  return texts;
}

void LibToUtf16(benchmark::State &state, size_t which) {
  const Text &text = Texts()[which];
  for (auto _ : state) {
    int32_t length = 0;
    VYWChar *units = VYUtf82Unicode(text.utf8.c_str(), &length);
    benchmark::DoNotOptimize(units);
    VYCallStdFree(units);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.utf8.size()));
}

void IcuToUtf16(benchmark::State &state, size_t which) {
  const Text &text = Texts()[which];
  for (auto _ : state) {
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(nullptr, 0, &length, text.utf8.c_str(), -1, 0xFFFD, nullptr, &error);
    auto *units = static_cast<UChar *>(malloc((static_cast<size_t>(length) + 1) * sizeof(UChar)));
    error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units, length + 1, &length, text.utf8.c_str(), -1, 0xFFFD, nullptr,
                         &error);
    if (U_FAILURE(error)) state.SkipWithError("ICU conversion failed");
    benchmark::DoNotOptimize(units);
    free(units);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.utf8.size()));
}

void LibToUtf8(benchmark::State &state, size_t which) {
  const Text &text = Texts()[which];
  for (auto _ : state) {
    char *bytes = VYUnicode2Utf8(text.utf16.data());
    benchmark::DoNotOptimize(bytes);
    VYCallStdFree(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.utf8.size()));
}

void IcuToUtf8(benchmark::State &state, size_t which) {
  const Text &text = Texts()[which];
  const auto *units = reinterpret_cast<const UChar *>(text.utf16.data());
  for (auto _ : state) {
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8WithSub(nullptr, 0, &length, units, -1, 0xFFFD, nullptr, &error);
    auto *bytes = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
    error = U_ZERO_ERROR;
    u_strToUTF8WithSub(bytes, length + 1, &length, units, -1, 0xFFFD, nullptr, &error);
    if (U_FAILURE(error)) state.SkipWithError("ICU conversion failed");
    benchmark::DoNotOptimize(bytes);
    free(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.utf8.size()));
}

// The console report, then ICU time / library time for each pair.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    printf("\nICU time / library time (above 1: the library is faster)\n");
    for (const char *direction : {"ToUtf16", "ToUtf8"}) {
      for (const Text &text : Texts()) {
        const std::string suffix = std::string(direction) + "/" + text.name;
        const auto lib = times_.find("Lib" + suffix);
        const auto icu = times_.find("Icu" + suffix);
        if (lib == times_.end() || icu == times_.end() || lib->second <= 0) continue;
        printf("  %-8s %-6s %.2f\n", direction, text.name, icu->second / lib->second);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  const char *names[] = {"ascii", "mixed", "emoji"};
  for (size_t i = 0; i < 3; ++i) {
    const std::string name = names[i];
    benchmark::RegisterBenchmark(("LibToUtf16/" + name).c_str(), LibToUtf16, i);
    benchmark::RegisterBenchmark(("IcuToUtf16/" + name).c_str(), IcuToUtf16, i);
    benchmark::RegisterBenchmark(("LibToUtf8/" + name).c_str(), LibToUtf8, i);
    benchmark::RegisterBenchmark(("IcuToUtf8/" + name).c_str(), IcuToUtf8, i);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
