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
  const vy::os::Table &os = vy::os::table();
  const size_t capacity = static_cast<size_t>(size);
  struct tm local;  // this call's own broken-down time
  if (!vy::time::HasOnlyKnownDirectives(format) || os.local_time(moment, &local) != 0) {
    return static_cast<char *>(vy::common::AllocZeroed(capacity));
  }
  // Below the size that the heap maps fresh from the system, calloc would clear the whole block
  // itself; the block comes from malloc instead and only the bytes that the text leaves are
  // cleared, by the runtime's memset (a call, not string instructions, which start slowly on
  // the short tails of the usual blocks). Larger blocks come zeroed from calloc untouched.
  constexpr size_t kFreshPages = size_t{128} << 10;
  const bool small = capacity < kFreshPages;
  char *const block =
      static_cast<char *>(small ? vy::common::Alloc(capacity) : vy::common::AllocZeroed(capacity));
  if (block == nullptr) return nullptr;
  // strftime places the text and its terminator and nothing more, except when they do not
  // fit: it answers 0 then (as it does for an empty text) and leaves the block's content
  // unspecified.
  const size_t length = os.strftime(block, capacity, format, &local);
  if (length == 0) {
    memset(block, 0, capacity);
  } else if (small && length + 1 < capacity) {
    memset(block + length + 1, 0, capacity - length - 1);
  }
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
