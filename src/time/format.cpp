// VYGetLocalFormatTime and VYGetLocalCurrentTime: a moment formatted as local time.
#include <stdint.h>
#include <string.h>
#include <time.h>

#include "VY_Tool.h"
#include "common/heap.h"
#include "os/os.h"
#include "time/directives.h"

namespace {

// A new zero-filled block of `size` bytes (size >= 1) holding `moment` formatted as local time,
// or the empty text when the format holds a directive the runtimes do not share, the moment
// cannot be converted, or the text and its terminator need more than `size` bytes. Null only
// when the heap is exhausted.
char *FormatMoment(int64_t moment, const char *format, int32_t size) {
  const size_t capacity = static_cast<size_t>(size);
  // Small blocks are zeroed here rather than by calloc: the heap's quick path for them
  // serves malloc only.
  constexpr size_t kSmallBlock = 1024;
  char *block;
  if (capacity <= kSmallBlock) {
    block = static_cast<char *>(vy::common::Alloc(capacity));
    if (block != nullptr) memset(block, 0, capacity);
  } else {
    block = static_cast<char *>(vy::common::AllocZeroed(capacity));
  }
  if (block == nullptr) return nullptr;
  if (!vy::time::HasOnlyKnownDirectives(format)) return block;
  struct tm local;  // this call's own broken-down time
  if (vy::os::table().local_time(moment, &local) != 0) return block;
  // strftime places the text and its terminator and nothing more, except when they do not
  // fit: it answers 0 then (as it does for an empty text) and leaves the block's content
  // unspecified.
  if (vy::os::table().strftime(block, capacity, format, &local) == 0) memset(block, 0, capacity);
  return block;
}

}  // namespace

extern "C" {

VY_API char *VY_CALL VYGetLocalFormatTime(int32_t time, const char *format, int32_t size) {
  if (format == nullptr || size < 1) return nullptr;
  return FormatMoment(time, format, size);
}

VY_API char *VY_CALL VYGetLocalCurrentTime(const char *format, int32_t size) {
  if (format == nullptr || size < 1) return nullptr;
  int64_t now = 0;
  if (vy::os::table().time_now(&now) != 0) return nullptr;
  return FormatMoment(now, format, size);
}

}  // extern "C"
