// UTF-8 <-> UTF-16 on Windows: the system's conversion with the UTF-8 code page and flags 0.
//
// Both directions hand the system the text without its terminator (an explicit length) and
// write the terminator themselves: with a length of -1 some implementations of the conversion
// (Wine's, for one) take the terminator as part of a malformed sequence that ends the text,
// such as a lone E9 or F0 byte, and then neither count nor write it. The length is measured
// once, by the size query, and handed to the conversion after it (os.h).
#include <limits.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "base/utf.h"
#include "os/services.h"

namespace vy {
namespace os {

int Utf8ToUtf16(const char *src, size_t *length, VYWChar *dst, int capacity) {
  if (src == nullptr) return 0;
  if (*length == base::kUnmeasured) *length = strlen(src);
  if (*length > static_cast<size_t>(INT_MAX - 1)) return 0;
  const int bytes = static_cast<int>(*length);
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

int Utf16ToUtf8(const VYWChar *src, size_t *length, char *dst, int capacity) {
  if (src == nullptr) return 0;
  if (*length == base::kUnmeasured) *length = wcslen(src);
  if (*length > static_cast<size_t>(INT_MAX - 1)) return 0;
  const int units = static_cast<int>(*length);
  if (dst == nullptr) {
    const int bytes =
        units == 0 ? 0 : WideCharToMultiByte(CP_UTF8, 0, src, units, nullptr, 0, nullptr, nullptr);
    if (units != 0 && (bytes <= 0 || bytes == INT_MAX)) return 0;
    return bytes + 1;
  }
  if (capacity < 1) return 0;
  int bytes = 0;
  if (units != 0) {
    if (capacity == 1) return 0;
    bytes = WideCharToMultiByte(CP_UTF8, 0, src, units, dst, capacity - 1, nullptr, nullptr);
    if (bytes <= 0) return 0;
  }
  dst[bytes] = 0;
  return bytes + 1;
}

}  // namespace os
}  // namespace vy
