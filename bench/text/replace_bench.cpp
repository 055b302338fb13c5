// VYReplaceChar2 and VYReplaceChar on 256 MiB texts in which every byte, one byte in 64, or no
// byte is the one searched for, beside a plain byte loop (and strdup for the copy, whose new
// block costs its page faults); in place also beside a compare-and-blend loop over the same
// bytes, whose length it knows (what a replacement costs that writes every byte, as one in 64
// does: every 64-byte line then holds one); the limits are memchr over the same bytes in place
// and memcpy into a buffer in use for the copy.
#include <stdlib.h>
#include <string.h>

#include <memory>

#include "VY_Tool.h"
#include "support/harness.h"
#include "text/text_bench.h"

namespace vybench {
namespace {

constexpr size_t kTextSize = 256u << 20;

struct Text {
  Buffer text;
  Buffer copy;
  char searched = '-', other = '+';
};

// Every `every`-th byte is '-' (never, for 0), the others 'a' .. 'z'.
void Fill(char *text, size_t every) {
  for (size_t i = 0; i < kTextSize; ++i) {
    text[i] = every != 0 && i % every == every - 1 ? '-' : static_cast<char>('a' + i % 26);
  }
  text[kTextSize] = '\0';
}

void PlainLoop(char *text, char with, char what) {
  for (char *p = text; *p != '\0'; ++p) {
    if (*p == what) *p = with;
  }
}

// A replacement that need not look for the terminator: a loop the compiler turns into vector
// compares and blends, storing every byte.
__attribute__((noinline)) void KnownLength(char *text, char with, char what) {
  for (size_t i = 0; i < kTextSize; ++i) text[i] = text[i] == what ? with : text[i];
}

// A replacement that swaps the two characters keeps the text's make-up for the next pass.
void Swap(Text &t) { std::swap(t.searched, t.other); }

void RegisterInPlace(const Placement &place, size_t every, const char *what) {
  auto t = std::make_shared<Text>();
  Compare(Format("VYReplaceChar2, 256 MiB, %s, text %s", what, place.name))
      .Bytes(kTextSize)
      .Rounds(11)
      .Start([t, place, every] {
        t->text = Buffer(kTextSize + 1, place.offset);
        Fill(t->text.data(), every);
      })
      .Finish([t] { *t = Text(); })
      .Library("VYReplaceChar2",
               [t] {
                 VYReplaceChar2(t->text.data(), t->other, t->searched);
                 Swap(*t);
                 Clobber();
               })
      .Baseline("plain byte loop",
                [t] {
                  PlainLoop(t->text.data(), t->other, t->searched);
                  Swap(*t);
                  Clobber();
                })
      .Baseline("compare-and-blend loop over the same bytes",
                [t] {
                  KnownLength(t->text.data(), t->other, t->searched);
                  Swap(*t);
                  Clobber();
                })
      .Limit("memchr of a byte absent from the text",
             [t] { Keep(memchr(t->text.data(), '#', kTextSize)); });
}

void RegisterCopy(const Placement &place, size_t every, const char *what) {
  auto t = std::make_shared<Text>();
  Compare(Format("VYReplaceChar (a new copy), 256 MiB, %s, text %s", what, place.name))
      .Bytes(kTextSize)
      .Rounds(11)
      .Start([t, place, every] {
        t->text = Buffer(kTextSize + 1, place.offset);
        t->copy = Buffer(kTextSize + 1, place.offset);
        Fill(t->text.data(), every);
      })
      .Finish([t] { *t = Text(); })
      .Library("VYReplaceChar, then release",
               [t] {
                 char *copy = VYReplaceChar(t->text.data(), '+', '-');
                 Keep(copy);
                 VYCallStdFree(copy);
               })
      .Baseline("strdup, plain byte loop, free",
                [t] {
                  char *copy = strdup(t->text.data());
                  PlainLoop(copy, '+', '-');
                  Keep(copy);
                  free(copy);
                })
      .Baseline("strdup, free (a copy in a new block)",
                [t] {
                  char *copy = strdup(t->text.data());
                  Keep(copy);
                  free(copy);
                })
      .Limit("memcpy of the text into a buffer", [t] {
        memcpy(t->copy.data(), t->text.data(), kTextSize + 1);
        Clobber();
      });
}

}  // namespace

void RegisterReplace() {
  const struct {
    size_t every;
    const char *what;
  } kinds[] = {
      {1, "every byte replaced"}, {64, "one byte in 64 replaced"}, {0, "no byte replaced"}};
  for (const Placement &place : kPlacements) {
    for (const auto &kind : kinds) RegisterInPlace(place, kind.every, kind.what);
  }
  for (const Placement &place : kPlacements) {
    for (const auto &kind : kinds) {
      if (kind.every != 64) RegisterCopy(place, kind.every, kind.what);
    }
  }
}

}  // namespace vybench
