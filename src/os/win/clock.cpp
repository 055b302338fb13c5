// The clock and local time on Windows: the C runtime's 64-bit time services.
#include <time.h>

#include "os/services.h"

namespace vy {
namespace os {

int TimeNow(int64_t *now) {
  const __time64_t t = _time64(nullptr);
  if (t == static_cast<__time64_t>(-1)) return -1;
  *now = static_cast<int64_t>(t);
  return 0;
}

// The runtime's 64-bit conversion covers 1970-01-01 00:00:00 to 3000-12-31 23:59:59 UTC and
// refuses other moments. They are refused here already, so that the answer does not depend on
// which stand-in serves a system runtime without _localtime64_s.
constexpr int64_t kLatestConvertible = 32535215999;

int LocalTime(int64_t t, struct tm *out) {
  if (t < 0 || t > kLatestConvertible) return -1;
  const __time64_t value = static_cast<__time64_t>(t);
  return _localtime64_s(out, &value) == 0 ? 0 : -1;
}

}  // namespace os
}  // namespace vy
