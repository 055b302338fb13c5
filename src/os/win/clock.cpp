// The clock and local time on Windows: the C runtime's 64-bit time services.
#include <time.h>

#include "os/win/win.h"

namespace vy {
namespace win_layer {

int TimeNow(int64_t *now) {
  const __time64_t t = _time64(nullptr);
  if (t == static_cast<__time64_t>(-1)) return -1;
  *now = static_cast<int64_t>(t);
  return 0;
}

int LocalTime(int64_t t, struct tm *out) {
  const __time64_t value = static_cast<__time64_t>(t);
  return _localtime64_s(out, &value) == 0 ? 0 : -1;
}

}  // namespace win_layer
}  // namespace vy
