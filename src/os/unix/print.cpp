// Standard output of the C runtime.
#include <stdarg.h>
#include <stdio.h>

#include "os/services.h"

namespace vy {
namespace os {

int PrintStdout(const char *format, ...) {
  va_list args;
  va_start(args, format);
  const int written = vprintf(format, args);
  va_end(args);
  return written;
}

}  // namespace os
}  // namespace vy
