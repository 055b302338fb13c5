// The Windows build's VYUtf82Unicode and VYUnicode2Utf8 beside a host that calls the system's
// converter itself, in the same process (run under Wine by scripts/bench_windows.sh).
//
// The baseline does what the exports must do at the least: measure the text once (strlen or
// wcslen), ask MultiByteToWideChar or WideCharToMultiByte for the size with that length, take
// a block from msvcrt's malloc, convert into it and write the terminator, and free the block.
// A second baseline lets the system measure the text in both calls (length -1), as a host
// that does not measure it first. The limit is a memcpy of the output into a warm buffer.
//
// Rounds interleave the cases (forward in even rounds, backward in odd ones), each for about
// the same time; the report gives each case's median time per call with the middle half of
// the rounds, and the library's time over each other case's, taken round by round.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "VY_Tool.h"

namespace {

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

volatile uintptr_t g_sink;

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

// Words of 2..10 characters from one script each, as in bench/frame: ASCII, or Latin with
// accents, Cyrillic and CJK.
std::string Words(size_t bytes, bool mixed, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string text;
  while (text.size() < bytes) {
    const int script = mixed ? std::uniform_int_distribution<int>(0, 2)(rng) : 0;
    const int length = std::uniform_int_distribution<int>(2, 10)(rng);
    for (int i = 0; i < length; ++i) {
      switch (script) {
        case 0:
          Append(static_cast<uint32_t>(std::uniform_int_distribution<int>('a', 'z')(rng)), &text);
          break;
        case 1:
          Append(std::uniform_int_distribution<uint32_t>(0x0430, 0x044F)(rng), &text);
          break;
        default:
          Append(std::uniform_int_distribution<uint32_t>(0x4E00, 0x9FFF)(rng), &text);
      }
    }
    text += ' ';
  }
  // Cut back to whole characters within the size.
  size_t cut = bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

struct Case {
  Case(const char *name_, std::function<void()> run_) : name(name_), run(std::move(run_)) {}
  const char *name;
  std::function<void()> run;
  long calls = 1;
  std::vector<double> seconds;  // per call, one entry per round
};

struct Spread {
  double median, low, high;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const auto at = [&](double q) {
    const double where = q * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(where);
    if (below + 1 >= values.size()) return values.back();
    const double part = where - static_cast<double>(below);
    return values[below] * (1 - part) + values[below + 1] * part;
  };
  return {at(0.5), at(0.25), at(0.75)};
}

std::string Time(double seconds) {
  char text[32];
  if (seconds < 1e-6) {
    snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
  } else if (seconds < 1e-3) {
    snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
  } else {
    snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
  }
  return text;
}

// Runs the cases in interleaved rounds and prints the report; cases[0] is the library.
void Compare(const char *title, std::vector<Case> cases, int rounds, double round_seconds) {
  for (Case &c : cases) {  // calls per round: about round_seconds each
    c.run();
    const double start = Now();
    long n = 0;
    do {
      c.run();
      ++n;
    } while (Now() - start < round_seconds / 4);
    c.calls = std::max(1L, static_cast<long>(static_cast<double>(n) * 4 * round_seconds /
                                             std::max(Now() - start, 1e-9)));
  }
  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < cases.size(); ++k) {
      Case &c = cases[round % 2 == 0 ? k : cases.size() - 1 - k];
      const double start = Now();
      for (long i = 0; i < c.calls; ++i) c.run();
      c.seconds.push_back((Now() - start) / static_cast<double>(c.calls));
    }
  }
  printf("\n%s\n", title);
  for (const Case &c : cases) {
    const Spread s = SpreadOf(c.seconds);
    printf("  %-52s %10s  [%s .. %s]\n", c.name, Time(s.median).c_str(), Time(s.low).c_str(),
           Time(s.high).c_str());
  }
  for (size_t k = 1; k < cases.size(); ++k) {
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      ratios.push_back(cases[0].seconds[round] / cases[k].seconds[round]);
    }
    const Spread s = SpreadOf(ratios);
    printf("  library / %-41s %7.3f  [%.3f .. %.3f]\n", cases[k].name, s.median, s.low, s.high);
  }
}

struct Text {
  std::string utf8;
  std::vector<wchar_t> utf16;  // terminator included
  std::vector<char> out;       // for the limit
};

void CompareText(const char *name, const std::string &utf8, int rounds, double round_seconds) {
  static std::vector<Text> texts;  // kept for the closures
  texts.reserve(16);
  texts.push_back({utf8, {}, {}});
  Text &text = texts.back();
  const int n16 = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  text.utf16.resize(static_cast<size_t>(n16));
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text.utf16.data(), n16);
  text.out.resize(std::max(text.utf16.size() * 2, utf8.size() + 1));
  const char *const s = text.utf8.c_str();
  const wchar_t *const w = text.utf16.data();

  char title[160];
  snprintf(title, sizeof title, "UTF-8 to UTF-16, %s (%zu bytes)", name, utf8.size());
  Compare(title,
          {{"VYUtf82Unicode",
            [s] {
              int32_t length = 0;
              VYWChar *units = VYUtf82Unicode(s, &length);
              g_sink = reinterpret_cast<uintptr_t>(units);
              VYCallStdFree(units);
            }},
           {"strlen, MultiByteToWideChar twice, malloc",
            [s] {
              const int bytes = static_cast<int>(strlen(s));
              const int units = MultiByteToWideChar(CP_UTF8, 0, s, bytes, nullptr, 0);
              auto *block = static_cast<wchar_t *>(malloc((static_cast<size_t>(units) + 1) * 2));
              MultiByteToWideChar(CP_UTF8, 0, s, bytes, block, units);
              block[units] = 0;
              g_sink = reinterpret_cast<uintptr_t>(block);
              free(block);
            }},
           {"MultiByteToWideChar twice with length -1, malloc",
            [s] {
              const int units = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
              auto *block = static_cast<wchar_t *>(malloc(static_cast<size_t>(units) * 2));
              MultiByteToWideChar(CP_UTF8, 0, s, -1, block, units);
              g_sink = reinterpret_cast<uintptr_t>(block);
              free(block);
            }},
           {"memcpy of the output (limit)",
            [&text] {
              memcpy(text.out.data(), text.utf16.data(), text.utf16.size() * 2);
              g_sink = static_cast<uintptr_t>(text.out[0]);
            }}},
          rounds, round_seconds);

  snprintf(title, sizeof title, "UTF-16 to UTF-8, %s (%zu units)", name, text.utf16.size() - 1);
  Compare(
      title,
      {{"VYUnicode2Utf8",
        [w] {
          char *bytes = VYUnicode2Utf8(w);
          g_sink = reinterpret_cast<uintptr_t>(bytes);
          VYCallStdFree(bytes);
        }},
       {"wcslen, WideCharToMultiByte twice, malloc",
        [w] {
          const int units = static_cast<int>(wcslen(w));
          const int bytes = WideCharToMultiByte(CP_UTF8, 0, w, units, nullptr, 0, nullptr, nullptr);
          auto *block = static_cast<char *>(malloc(static_cast<size_t>(bytes) + 2));
          WideCharToMultiByte(CP_UTF8, 0, w, units, block, bytes, nullptr, nullptr);
          block[bytes] = 0;
          block[bytes + 1] = 0;  // the exports' spare byte
          g_sink = reinterpret_cast<uintptr_t>(block);
          free(block);
        }},
       {"WideCharToMultiByte twice with length -1, malloc",
        [w] {
          const int bytes = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
          auto *block = static_cast<char *>(malloc(static_cast<size_t>(bytes) + 1));
          WideCharToMultiByte(CP_UTF8, 0, w, -1, block, bytes, nullptr, nullptr);
          block[bytes] = 0;
          g_sink = reinterpret_cast<uintptr_t>(block);
          free(block);
        }},
       {"memcpy of the output (limit)",
        [&text] {
          memcpy(text.out.data(), text.utf8.c_str(), text.utf8.size() + 1);
          g_sink = static_cast<uintptr_t>(text.out[0]);
        }}},
      rounds, round_seconds);
}

}  // namespace

// Options: --rounds=N (default 11), --scale=F (round time factor, default 1), --filter=TEXT
// (only the texts whose name holds it).
int main(int argc, char **argv) {
  int rounds = 11;
  double scale = 1;
  const char *filter = "";
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, atoi(argv[i] + 9));
    if (strncmp(argv[i], "--scale=", 8) == 0) scale = atof(argv[i] + 8);
    if (strncmp(argv[i], "--filter=", 9) == 0) filter = argv[i] + 9;
  }
  const struct {
    const char *name;
    size_t bytes;
    bool mixed;
  } texts[] = {{"a path of ASCII", 40, false},      {"a path of mixed scripts", 40, true},
               {"4 KiB of ASCII", 4096, false},     {"4 KiB of mixed scripts", 4096, true},
               {"4 MiB of ASCII", 4u << 20, false}, {"4 MiB of mixed scripts", 4u << 20, true}};
  printf("The Windows build's conversions beside the system's converter called by the host\n");
  for (const auto &t : texts) {
    if (strstr(t.name, filter) == nullptr) continue;
    CompareText(t.name, Words(t.bytes, t.mixed, static_cast<uint32_t>(t.bytes + t.mixed)), rounds,
                0.05 * scale);
  }
  return 0;
}
