// UTF-8 <-> UTF-16 on Windows: the system's conversion with the UTF-8 code page and flags 0,
// source length -1 (the terminator included).
#include <windows.h>

#include "os/layer.h"

namespace vy {
namespace layer {

int Utf8ToUtf16(const char *src, VYWChar *dst, int capacity) {
  if (src == nullptr) return 0;
  return MultiByteToWideChar(CP_UTF8, 0, src, -1, dst, capacity);
}

int Utf16ToUtf8(const VYWChar *src, char *dst, int capacity) {
  if (src == nullptr) return 0;
  return WideCharToMultiByte(CP_UTF8, 0, src, -1, dst, capacity, nullptr, nullptr);
}

}  // namespace layer
}  // namespace vy
