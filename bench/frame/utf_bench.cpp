// VYUtf82Unicode and VYUnicode2Utf8 beside ICU's u_strFromUTF8WithSub / u_strToUTF8WithSub on
// three texts of 4 MiB: pure ASCII, mixed Latin/Cyrillic/CJK, and emoji-heavy. Both sides do
// both passes (size query, then conversion into a new block of that size) and release the
// block; the limit is a memcpy of the output into a warm buffer. The input is 4 KiB aligned,
// and 16 mod 32 in the second variant.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unicode/ustring.h>

#include "VY_Tool.h"
#include "support/harness.h"

namespace vybench {
namespace {

// Builds three texts from fixed seeds and times their conversion from UTF-8 to UTF-16 and back, at
// both input placements. Words makes a text by passing code points from a callback to Append;
// Build derives the UTF-16 form and copies both forms into placed buffers. The two comparisons of
// RegisterText share one Text, which their start step fills and their finish step empties, so
// registering costs no text memory and a finished comparison leaves none behind. main must
// register everything before it calls Main.
constexpr size_t kTextBytes = 4u << 20;

// Encodes one code point as 1 to 4 UTF-8 bytes, six bits per trailing byte. U+0430, for example,
// becomes 0xD0 (0xC0 | 0x10) and 0xB0 (0x80 | 0x30). Surrogates and values above U+10FFFF are not
// checked for, so a callback must not return them.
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
  // One generator serves both the lengths and the callback, so the order of the draws is part of
  // what fixes the text for a seed.
  std::mt19937 rng(seed);
  std::string text;
  // The size is tested between words, so the text runs past kTextBytes by less than one word and
  // its separator: under 42 bytes even with ten 4-byte characters.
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
  // These outlive the single characters the callback returns: `left` counts how many more
  // characters keep the current script. The test reads it before the decrement, so a draw of 2
  // gives three characters, one on this call and two more after it.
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
    // Seven in ten characters take four bytes in UTF-8 and a surrogate pair in UTF-16; the symbols
    // of the next line take three bytes and a single unit.
    if (r < 7) return std::uniform_int_distribution<uint32_t>(0x1F300, 0x1F64F)(rng);
    if (r < 8) return std::uniform_int_distribution<uint32_t>(0x2600, 0x26FF)(rng);
    return static_cast<uint32_t>(std::uniform_int_distribution<int>('a', 'z')(rng));
  });
}

struct Text {
  std::string utf8;
  std::vector<VYWChar> utf16;  // terminator included
  Buffer utf8_in, utf16_in;    // the same texts at the placement under test
  Buffer out;                  // for the limit: room for either output
};

// The library's own converter produces the UTF-16 text, so in the reverse direction the library
// and ICU read the very same units.
void Build(Text &text, std::string utf8, size_t offset) {
  text.utf8 = std::move(utf8);
  int32_t length = 0;
  VYWChar *units = VYUtf82Unicode(text.utf8.c_str(), &length);
  // `length` is taken as the count without the terminator, hence the + 1. The terminator has to
  // come along, because the conversions timed later get no length and stop at it.
  text.utf16.assign(units, units + length + 1);
  // The block belongs to the caller and goes back through the library's own release function, as
  // in the timed cases.
  VYCallStdFree(units);
  text.utf8_in = Buffer(text.utf8.size() + 1, offset);
  memcpy(text.utf8_in.data(), text.utf8.c_str(), text.utf8.size() + 1);
  const size_t unit_bytes = text.utf16.size() * sizeof(VYWChar);
  text.utf16_in = Buffer(unit_bytes, offset);
  memcpy(text.utf16_in.data(), text.utf16.data(), unit_bytes);
  // Either form can be the larger: ASCII doubles in UTF-16, while a CJK ideograph takes three
  // bytes in UTF-8 and two in UTF-16.
  text.out = Buffer(std::max(unit_bytes, text.utf8.size() + 1), 0);
}

void RegisterText(const char *name, std::string (*make)(), const Placement &place) {
  auto text = std::make_shared<Text>();
  // The placement is captured by value, so the closure does not depend on the caller's reference
  // when it runs later.
  const auto start = [text, make, place] { Build(*text, make(), place.offset); };
  const auto finish = [text] { *text = Text(); };
  Compare(Format("UTF-8 to UTF-16, 4 MiB, %s, input %s", name, place.name))
      .Bytes(kTextBytes)
      .Start(start)
      .Finish(finish)
      .Library("VYUtf82Unicode",
               [text] {
                 int32_t length = 0;
                 VYWChar *units = VYUtf82Unicode(text->utf8_in.data(), &length);
                 Keep(units);
                 VYCallStdFree(units);
               })
      .Baseline("ICU u_strFromUTF8WithSub, both passes",
                [text] {
                  const char *in = text->utf8_in.data();
                  UErrorCode error = U_ZERO_ERROR;
                  int32_t length = 0;
                  // With no destination ICU still stores the length needed, but reports a buffer
                  // overflow through `error`. The -1 says that the input ends at its terminator.
                  u_strFromUTF8WithSub(nullptr, 0, &length, in, -1, 0xFFFD, nullptr, &error);
                  auto *units = static_cast<UChar *>(
                      malloc((static_cast<size_t>(length) + 1) * sizeof(UChar)));
                  // ICU functions return at once when the error code already holds a failure, so
                  // without this reset the second pass would convert nothing.
                  error = U_ZERO_ERROR;
                  // The capacity of length + 1 leaves room for the terminator, which the library's
                  // result also carries.
                  u_strFromUTF8WithSub(units, length + 1, &length, in, -1, 0xFFFD, nullptr, &error);
                  if (U_FAILURE(error)) exit(1);
                  Keep(units);
                  free(units);
                })
      .Limit("memcpy of the output", [text] {
        memcpy(text->out.data(), text->utf16.data(), text->utf16.size() * sizeof(VYWChar));
        Clobber();
      });
  Compare(Format("UTF-16 to UTF-8, 4 MiB, %s, input %s", name, place.name))
      .Bytes(kTextBytes)
      .Start(start)
      .Finish(finish)
      .Library("VYUnicode2Utf8",
               [text] {
                 char *bytes =
                     VYUnicode2Utf8(reinterpret_cast<const VYWChar *>(text->utf16_in.data()));
                 Keep(bytes);
                 VYCallStdFree(bytes);
               })
      .Baseline("ICU u_strToUTF8WithSub, both passes",
                [text] {
                  const auto *units = reinterpret_cast<const UChar *>(text->utf16_in.data());
                  UErrorCode error = U_ZERO_ERROR;
                  int32_t length = 0;
                  u_strToUTF8WithSub(nullptr, 0, &length, units, -1, 0xFFFD, nullptr, &error);
                  auto *bytes = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
                  // Cleared for the same reason as in the other direction: the size query leaves
                  // an overflow error behind.
                  error = U_ZERO_ERROR;
                  u_strToUTF8WithSub(bytes, length + 1, &length, units, -1, 0xFFFD, nullptr,
                                     &error);
                  if (U_FAILURE(error)) exit(1);
                  Keep(bytes);
                  free(bytes);
                })
      .Limit("memcpy of the output", [text] {
        // The original UTF-8 text stands for the output here, as converting its UTF-16 form back
        // yields the same bytes.
        memcpy(text->out.data(), text->utf8.c_str(), text->utf8.size() + 1);
        Clobber();
      });
}

}  // namespace
}  // namespace vybench

int main(int argc, char **argv) {
  const struct {
    const char *name;
    std::string (*make)();
  } texts[] = {{"ascii", vybench::AsciiText},
               {"mixed Latin/Cyrillic/CJK", vybench::MixedText},
               {"emoji-heavy", vybench::EmojiText}};
  // Two placements, three texts and two directions make twelve comparisons.
  for (const vybench::Placement &place : vybench::kPlacements) {
    for (const auto &text : texts) vybench::RegisterText(text.name, text.make, place);
  }
  return vybench::Main(argc, argv);
}
