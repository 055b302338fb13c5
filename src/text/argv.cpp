// Splitting a command line into arguments in place. Spaces and double quotes separate; the
// separators that end arguments become 0 bytes and the arguments' starts go to the caller's
// slots. An argument is stored only when a separator ends it, so the text after the last
// separator is never stored. Every stored argument is also printed as a trace line.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "VY_Tool.h"
#include "os/os.h"

namespace {

constexpr char kSeparators[] = "\" ";

// The length printed in the first trace line; a line longer than the format can show is
// printed as the largest value it can.
int PrintedLength(size_t length) {
  return length > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(length);
}

}  // namespace

extern "C" {

VY_API int32_t VY_CALL VYSplitForArgv(char *line, char **slots, int32_t first) {
  if (line == nullptr || slots == nullptr) return 0;
  const size_t length = strlen(line);
  vy::os::table().printf("size %d\n", PrintedLength(length));

  char *separator = strpbrk(line, kSeparators);
  int32_t count = 0;
  char quote = ' ';          // '"' inside a quoted argument, ' ' outside
  char *previous = nullptr;  // the separator handled last
  for (; separator != nullptr; separator = strpbrk(separator + 1, kSeparators)) {
    // Both the result and the slot index first + count stay 32-bit values: no argument is
    // stored beyond them, and the rest of the line is left as it is.
    if (count == INT32_MAX || (first > 0 && count > INT32_MAX - first)) break;
    const char character = *separator;
    const size_t at = static_cast<size_t>(separator - line);
    if (count == 0) {
      quote = character;
      *separator = '\0';
      vy::os::table().printf("111...%s\n", line);
      slots[first] = line;
      count = 1;
      previous = separator;
    } else if (at == length - 1) {
      // A separator at the line's last byte ends the argument before it, if there is one.
      if (separator - previous < 2) return count;
      *separator = '\0';
      vy::os::table().printf("222..%s\n", previous + 1);
      slots[first + count] = previous + 1;
      return count + 1;
    } else if (separator == previous + 1) {
      // Adjacent separators store nothing; a quote here opens a quoted argument.
      if (character == '"') quote = '"';
      *separator = '\0';
      previous = separator;
    } else if (character == ' ' && quote == '"') {
      // A space inside quotes belongs to the argument.
    } else {
      // A closing quote, or a separator outside quotes, ends the argument before it.
      if (character == '"' && quote == '"') quote = ' ';
      *separator = '\0';
      vy::os::table().printf("222..%s\n", previous + 1);
      slots[first + count] = previous + 1;
      ++count;
      previous = separator;
    }
  }
  return count;
}

}  // extern "C"
