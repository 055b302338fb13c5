// The Windows build's VYReplaceChar2 and VYSplit beside a host that does the same work with
// msvcrt (run under Wine by scripts/bench_windows.sh): the replacement on 64 MiB in which one
// byte in 64, or every byte, is the one searched for, beside a plain byte loop over the text
// (the limit: memchr of an absent byte over the same bytes); the split of 16 MiB of fields of
// 4 to 10 bytes beside a memchr walk that costs each piece one malloc and one copy.
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <random>
#include <utility>

#include "VY_Tool.h"
#include "support/host_work.h"
#include "support/rounds.h"
#include "windows/bench_windows.h"

namespace vybench {

const char kProgramTitle[] = "The Windows build's replacement and split beside the host's own";

namespace {

constexpr size_t kReplaceSize = 64u << 20;
constexpr size_t kSplitSize = 16u << 20;

struct ReplaceText {
  Buffer text;
  char searched = '-', other = '+';
};

// Every `every`-th byte is '-', the others 'a' .. 'z'.
void FillReplace(char *text, size_t every) {
  for (size_t i = 0; i < kReplaceSize; ++i) {
    text[i] = i % every == every - 1 ? '-' : static_cast<char>('a' + i % 26);
  }
  text[kReplaceSize] = '\0';
}

__attribute__((noinline)) void PlainLoop(char *text, char with, char what) {
  for (char *p = text; *p != '\0'; ++p) {
    if (*p == what) *p = with;
  }
}

void RegisterReplace(size_t every, const char *what) {
  auto t = std::make_shared<ReplaceText>();
  Compare(Format("VYReplaceChar2, 64 MiB, %s", what))
      .Bytes(kReplaceSize)
      .Rounds(11)
      .Start([t, every] {
        t->text = Buffer(kReplaceSize + 1, 0);
        FillReplace(t->text.data(), every);
      })
      .Finish([t] { *t = ReplaceText(); })
      .Library("VYReplaceChar2",
               [t] {
                 VYReplaceChar2(t->text.data(), t->other, t->searched);
                 std::swap(t->searched, t->other);
                 Clobber();
               })
      .Baseline("plain byte loop",
                [t] {
                  PlainLoop(t->text.data(), t->other, t->searched);
                  std::swap(t->searched, t->other);
                  Clobber();
                })
      .Limit("memchr of a byte absent from the text",
             [t] { Keep(memchr(t->text.data(), '#', kReplaceSize)); });
}

struct SplitText {
  Buffer text;
};

void FillSplit(char *text, size_t size) {
  std::mt19937 random(20261222);
  size_t at = 0;
  while (at < size) {
    const size_t length = 4 + random() % 7;
    for (size_t i = 0; i < length && at < size; ++i) {
      text[at++] = static_cast<char>('a' + random() % 26);
    }
    if (at < size) text[at++] = ',';
  }
  text[size] = '\0';
}

void RegisterSplit() {
  auto t = std::make_shared<SplitText>();
  Compare("VYSplit, 16 MiB of fields of 4 to 10 bytes at ','")
      .Bytes(kSplitSize)
      .Rounds(11)
      .Start([t] {
        t->text = Buffer(kSplitSize + 1, 0);
        FillSplit(t->text.data(), kSplitSize);
      })
      .Finish([t] { *t = SplitText(); })
      .Library("VYSplit",
               [t] {
                 int32_t count = 0;
                 char **array = VYSplit(t->text.data(), ",", &count);
                 Keep(array);
                 if (array == nullptr) abort();
                 for (int32_t i = 0; i < count; ++i) VYCallStdFree(array[i]);
                 VYCallStdFree(array);
               })
      .Baseline("memchr walk, malloc and memcpy per piece",
                [t] { SplitByHost(t->text.data(), kSplitSize, ','); })
      .Limit("memcpy of the text", [t] {
        static Buffer copy(kSplitSize + 1, 0);
        memcpy(copy.data(), t->text.data(), kSplitSize + 1);
        Clobber();
      });
}

}  // namespace

void Register() {
  RegisterReplace(64, "one byte in 64 replaced");
  RegisterReplace(1, "every byte replaced");
  RegisterSplit();
}

}  // namespace vybench
