// VYSplit of 64 MiB of comma-separated fields of 4 to 10 bytes beside a memchr walk that costs
// each piece one malloc and one copy, the least the interface allows; the limit is a memcpy of
// the text. Every pass releases all it made.
#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <random>

#include "VY_Tool.h"
#include "support/harness.h"
#include "support/host_work.h"
#include "text/text_bench.h"

namespace vybench {
namespace {

constexpr size_t kTextSize = 64u << 20;

struct SplitData {
  Buffer text;
  Buffer copy;
  size_t pieces = 0;
};

void Fill(char *text, size_t size) {
  std::mt19937 random(20261222);
  size_t at = 0;
  while (at < size) {
    const size_t length = 4 + random() % 7;
    for (size_t i = 0; i < length && at < size; ++i)
      text[at++] = static_cast<char>('a' + random() % 26);
    if (at < size) text[at++] = ',';
  }
  text[size] = '\0';
}

void Library(SplitData &data) {
  int32_t count = 0;
  char **array = VYSplit(data.text.data(), ",", &count);
  Keep(array);
  if (array == nullptr) abort();
  for (int32_t i = 0; i < count; ++i) VYCallStdFree(array[i]);
  VYCallStdFree(array);
  data.pieces = static_cast<size_t>(count);
}

// Each side's 8 million blocks leave the heap in a state that the other side's pass inherits;
// both start from the same one.
void FreshHeap() { malloc_trim(0); }

}  // namespace

void RegisterSplit() {
  for (const Placement &place : kPlacements) {
    auto data = std::make_shared<SplitData>();
    Compare(Format("VYSplit, 64 MiB of fields of 4 to 10 bytes at ',', text %s", place.name))
        .Bytes(kTextSize)
        .Rounds(11)
        .Start([data, place] {
          data->text = Buffer(kTextSize + 1, place.offset);
          data->copy = Buffer(kTextSize + 1, place.offset);
          Fill(data->text.data(), kTextSize);
        })
        .Finish([data] { *data = SplitData(); })
        .Note([data] { return Format("pieces: %zu", data->pieces); })
        .Library(
            "VYSplit, then release", [data] { Library(*data); }, FreshHeap)
        .Baseline(
            "memchr walk, malloc + memcpy per piece",
            [data] { vybench::SplitByHost(data->text.data(), kTextSize, ','); }, FreshHeap)
        .Limit("memcpy of the text", [data] {
          memcpy(data->copy.data(), data->text.data(), kTextSize);
          Clobber();
        });
  }
}

}  // namespace vybench
