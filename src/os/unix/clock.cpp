// The clock and local time on Linux.
#include <time.h>

#include "os/services.h"

namespace vy {
namespace os {

int TimeNow(int64_t *now) {
  const time_t t = time(nullptr);
  if (t == static_cast<time_t>(-1)) return -1;
  *now = static_cast<int64_t>(t);
  return 0;
}

int LocalTime(int64_t t, struct tm *out) {
  const time_t value = static_cast<time_t>(t);
  if (static_cast<int64_t>(value) != t) return -1;
  return localtime_r(&value, out) != nullptr ? 0 : -1;
}

}  // namespace os
}  // namespace vy
