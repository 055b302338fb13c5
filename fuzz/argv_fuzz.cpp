// VYSplitForArgv on arbitrary command lines. The input is one byte that picks the first slot
// (0 to 7), then the line up to the next 0 byte.
//
// Properties: at most one argument per separator (space or double quote) of the line; the
// slots before the first one and after the last one written keep what they held (guard
// slots on both sides); every stored pointer points into the line, in increasing order, at a
// text that ends where a separator was; the only bytes of the line that change are separators
// turned into 0 bytes; the trace is "size <length>" and then one line per stored argument,
// "111..." before the first and "222.." before the others, each with that argument's text.
#include <string.h>

#include <string>
#include <vector>

#include "VY_Tool.h"
#include "fuzz_support.h"
#include "support/print_capture.h"

namespace {

char *const kUntouched = reinterpret_cast<char *>(static_cast<uintptr_t>(0x5107));
constexpr int32_t kGuard = 4;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const int32_t first = data[0] % 8;
  const std::string original = vytest::Texts(data + 1, size - 1, 1)[0];
  int32_t separators = 0;
  for (char c : original) separators += (c == ' ' || c == '"') ? 1 : 0;

  std::vector<char> line(original.c_str(), original.c_str() + original.size() + 1);
  std::vector<char *> slots(static_cast<size_t>(first + separators + kGuard), kUntouched);
  std::vector<std::string> trace;
  int32_t stored;
  {
    vytest::PrintCapture prints;
    stored = VYSplitForArgv(line.data(), slots.data(), first);
    trace = prints.lines();
  }

  FUZZ_CHECK(stored >= 0 && stored <= separators, "%d arguments for %d separators", stored,
             separators);
  for (size_t i = 0; i < slots.size(); ++i) {
    const bool written = i >= static_cast<size_t>(first) && i < static_cast<size_t>(first + stored);
    if (!written)
      FUZZ_CHECK(slots[i] == kUntouched, "slot %zu written (first %d, %d stored)", i, first,
                 stored);
  }
  for (size_t i = 0; i < original.size(); ++i) {
    if (line[i] != original[i]) {
      FUZZ_CHECK(line[i] == '\0' && (original[i] == ' ' || original[i] == '"'),
                 "byte %zu changed from %02x to %02x", i, original[i] & 0xFF, line[i] & 0xFF);
    }
  }
  FUZZ_CHECK(line[original.size()] == '\0', "the terminator changed");
  if (separators == 0) FUZZ_CHECK(stored == 0, "a line without separators stored %d", stored);

  FUZZ_CHECK(!trace.empty() && trace[0] == "size " + std::to_string(original.size()) + "\n",
             "the first trace line is not the size");
  FUZZ_CHECK(trace.size() == static_cast<size_t>(stored) + 1, "%zu trace lines for %d arguments",
             trace.size(), stored);
  const char *previous = nullptr;
  for (int32_t k = 0; k < stored; ++k) {
    const char *argument = slots[static_cast<size_t>(first + k)];
    FUZZ_CHECK(argument >= line.data() && argument <= line.data() + original.size(),
               "slot %d points outside the line", first + k);
    FUZZ_CHECK(previous == nullptr || argument > previous, "argument %d does not follow", k);
    previous = argument;
    const size_t end = static_cast<size_t>(argument - line.data()) + strlen(argument);
    FUZZ_CHECK(end < original.size() && (original[end] == ' ' || original[end] == '"'),
               "argument %d does not end where a separator was", k);
    const std::string expected = (k == 0 ? "111..." : "222..") + std::string(argument) + "\n";
    FUZZ_CHECK(trace[static_cast<size_t>(k) + 1] == expected, "trace line %d", k + 1);
  }
  return 0;
}
