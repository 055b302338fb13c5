// Standard output of the C runtime.
#include <stdarg.h>
#include <stdio.h>

#include "os/layer.h"

namespace vy {
namespace layer {

int PrintStdout(const char *format, ...) {
  va_list args;
  va_start(args, format);
  const int written = vprintf(format, args);
  va_end(args);
  return written;
}

}  // namespace layer
}  // namespace vy
