// Standard output of the C runtime: the stream and the buffer that a host's printf uses. On
// Windows that is msvcrt.dll's own vprintf; libstdc++'s headers switch the toolchain's
// replacement formatter on, so this file turns it off before stdio.h is read.
#if defined(_WIN32)
// The toolchain's own switch, reserved name and all.
#define __USE_MINGW_ANSI_STDIO 0  // NOLINT
#endif

#include <stdarg.h>
#include <stdio.h>

#if defined(_WIN32) && __USE_MINGW_ANSI_STDIO
#error "stdio.h was read with the toolchain's formatter"
#endif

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
