// The Windows build's VYUtf82Unicode and VYUnicode2Utf8 beside a host that calls the system's
// converter itself, in the same process (run under Wine by scripts/bench_windows.sh).
//
// The baseline does what the exports must do at the least: measure the text once (strlen or
// wcslen), ask MultiByteToWideChar or WideCharToMultiByte for the size with that length, take
// a block from msvcrt's malloc, convert into it and write the terminator, and free the block.
// A second baseline lets the system measure the text in both calls (length -1), as a host
// that does not measure it first. The limit is a memcpy of the output into a warm buffer.
//
// The rounds and the report are the shared ones of support/rounds.h.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "VY_Tool.h"
#include "support/rounds.h"
#include "windows/bench_windows.h"

namespace vybench {

const char kProgramTitle[] =
    "The Windows build's conversions beside the system's converter called by the host";

namespace {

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

struct Text {
  std::string utf8;
  std::vector<wchar_t> utf16;  // terminator included
  std::vector<char> out;       // for the limit
};

void CompareText(const char *name, const std::string &utf8) {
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

  Compare(Format("UTF-8 to UTF-16, %s (%zu bytes)", name, utf8.size()))
      .Rounds(11)
      .RoundSeconds(0.05)
      .Library("VYUtf82Unicode",
               [s] {
                 int32_t length = 0;
                 VYWChar *units = VYUtf82Unicode(s, &length);
                 Keep(units);
                 VYCallStdFree(units);
               })
      .Baseline("strlen, MultiByteToWideChar twice, malloc",
                [s] {
                  const int bytes = static_cast<int>(strlen(s));
                  const int units = MultiByteToWideChar(CP_UTF8, 0, s, bytes, nullptr, 0);
                  auto *block =
                      static_cast<wchar_t *>(malloc((static_cast<size_t>(units) + 1) * 2));
                  MultiByteToWideChar(CP_UTF8, 0, s, bytes, block, units);
                  block[units] = 0;
                  Keep(block);
                  free(block);
                })
      .Baseline("MultiByteToWideChar twice with length -1, malloc",
                [s] {
                  const int units = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
                  auto *block = static_cast<wchar_t *>(malloc(static_cast<size_t>(units) * 2));
                  MultiByteToWideChar(CP_UTF8, 0, s, -1, block, units);
                  Keep(block);
                  free(block);
                })
      .Limit("memcpy of the output", [&text] {
        memcpy(text.out.data(), text.utf16.data(), text.utf16.size() * 2);
        Keep(text.out[0]);
      });

  Compare(Format("UTF-16 to UTF-8, %s (%zu units)", name, text.utf16.size() - 1))
      .Rounds(11)
      .RoundSeconds(0.05)
      .Library("VYUnicode2Utf8",
               [w] {
                 char *bytes = VYUnicode2Utf8(w);
                 Keep(bytes);
                 VYCallStdFree(bytes);
               })
      .Baseline("wcslen, WideCharToMultiByte twice, malloc",
                [w] {
                  const int units = static_cast<int>(wcslen(w));
                  const int bytes =
                      WideCharToMultiByte(CP_UTF8, 0, w, units, nullptr, 0, nullptr, nullptr);
                  auto *block = static_cast<char *>(malloc(static_cast<size_t>(bytes) + 2));
                  WideCharToMultiByte(CP_UTF8, 0, w, units, block, bytes, nullptr, nullptr);
                  block[bytes] = 0;
                  block[bytes + 1] = 0;  // the exports' spare byte
                  Keep(block);
                  free(block);
                })
      .Baseline("WideCharToMultiByte twice with length -1, malloc",
                [w] {
                  const int bytes =
                      WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
                  auto *block = static_cast<char *>(malloc(static_cast<size_t>(bytes) + 1));
                  WideCharToMultiByte(CP_UTF8, 0, w, -1, block, bytes, nullptr, nullptr);
                  block[bytes] = 0;
                  Keep(block);
                  free(block);
                })
      .Limit("memcpy of the output", [&text] {
        memcpy(text.out.data(), text.utf8.c_str(), text.utf8.size() + 1);
        Keep(text.out[0]);
      });
}

}  // namespace

void Register() {
  const struct {
    const char *name;
    size_t bytes;
    bool mixed;
  } texts[] = {{"a path of ASCII", 40, false},      {"a path of mixed scripts", 40, true},
               {"4 KiB of ASCII", 4096, false},     {"4 KiB of mixed scripts", 4096, true},
               {"4 MiB of ASCII", 4u << 20, false}, {"4 MiB of mixed scripts", 4u << 20, true}};
  for (const auto &t : texts) {
    CompareText(t.name, Words(t.bytes, t.mixed, static_cast<uint32_t>(t.bytes + t.mixed)));
  }
}

}  // namespace vybench
