// What only the fuzz targets share: a check that stops the run with a message, and the input
// cut into NUL-separated texts. The rest of their support (the reference models, the os
// table's override) is the test-support library's, in tests/support/.
#ifndef VY_FUZZ_FUZZ_SUPPORT_H
#define VY_FUZZ_FUZZ_SUPPORT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

// Stops the run, so that libFuzzer keeps the input that broke the property.
#define FUZZ_CHECK(condition, ...)                                                    \
  do {                                                                                \
    if (!(condition)) {                                                               \
      fprintf(stderr, "%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #condition); \
      fprintf(stderr, __VA_ARGS__);                                                   \
      fprintf(stderr, "\n");                                                          \
      abort();                                                                        \
    }                                                                                 \
  } while (0)

namespace vytest {

// The input cut at its 0 bytes into at most `parts` texts; missing parts are empty and the last
// part runs to the next 0 byte or the end. Seeds are written as "first\0second\0...".
inline std::vector<std::string> Texts(const uint8_t *data, size_t size, size_t parts) {
  std::vector<std::string> texts(parts);
  size_t at = 0;
  for (size_t i = 0; i < parts && at <= size; ++i) {
    size_t end = at;
    while (end < size && data[end] != 0) ++end;
    texts[i].assign(reinterpret_cast<const char *>(data) + at, end - at);
    at = end + 1;
  }
  return texts;
}

}  // namespace vytest

#endif  // VY_FUZZ_FUZZ_SUPPORT_H
