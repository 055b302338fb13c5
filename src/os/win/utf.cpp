// UTF-8 <-> UTF-16 on Windows: the system's conversion with the UTF-8 code page and flags 0.
//
// UTF-8 to UTF-16 hands the system the text without its terminator (an explicit length) and
// writes the terminator itself: with a length of -1 some implementations of the conversion
// (Wine's, for one) take the terminator as part of a malformed sequence that ends the text,
// such as a lone E9 or F0 byte, and then neither count nor write it.
#include <limits.h>
#include <string.h>
#include <windows.h>

#include "os/services.h"

namespace vy {
namespace os {

int Utf8ToUtf16(const char *src, VYWChar *dst, int capacity) {
  if (src == nullptr) return 0;
  const size_t length = strlen(src);
  if (length > static_cast<size_t>(INT_MAX - 1)) return 0;
  const int bytes = static_cast<int>(length);
  if (dst == nullptr) {
    const int units = bytes == 0 ? 0 : MultiByteToWideChar(CP_UTF8, 0, src, bytes, nullptr, 0);
    if (bytes != 0 && (units <= 0 || units == INT_MAX)) return 0;
    return units + 1;  // the terminator
  }
  if (capacity < 1) return 0;
  int units = 0;
  if (bytes != 0) {
    // A room of 0 units would turn the call into a size query.
    if (capacity == 1) return 0;
    units = MultiByteToWideChar(CP_UTF8, 0, src, bytes, dst, capacity - 1);
    if (units <= 0) return 0;  // the units do not fit before the terminator
  }
  dst[units] = 0;
  return units + 1;
}

int Utf16ToUtf8(const VYWChar *src, char *dst, int capacity) {
  if (src == nullptr) return 0;
  return WideCharToMultiByte(CP_UTF8, 0, src, -1, dst, capacity, nullptr, nullptr);
}

}  // namespace os
}  // namespace vy
