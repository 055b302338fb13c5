// Standard output of the Windows build through msvcrt.dll's own vprintf: the stream and the
// buffer that a host's printf uses. libstdc++'s headers switch the toolchain's replacement
// formatter on, so this file turns it off before stdio.h is read.
#define __USE_MINGW_ANSI_STDIO 0

#include <stdarg.h>
#include <stdio.h>

#if __USE_MINGW_ANSI_STDIO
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
