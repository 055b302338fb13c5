// The platform table: the C runtime's own functions (msvcrt.dll in the Windows build) and the
// services of the platform directory that the build compiles (os/layer.h).
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "os/os.h"
#include "os/layer.h"

namespace vy {
namespace {

void RewindFile(FILE *file) { rewind(file); }

int ErrorOf(FILE *file) { return ferror(file); }

int PrintToStdout(const char *format, ...) {
  va_list args;
  va_start(args, format);
  const int written = vprintf(format, args);
  va_end(args);
  return written;
}

OsTable g_table = {
    malloc,
    calloc,
    free,
    layer::Utf8ToUtf16,
    layer::Utf16ToUtf8,
    layer::OpenNarrow,
    fclose,
    fread,
    fwrite,
    fflush,
    layer::Seek64,
    layer::Tell64,
    RewindFile,
    ErrorOf,
    layer::OpenSharedWrite,
    layer::OpenWide,
    layer::AccessWide,
    layer::MkdirWide,
    layer::DeleteTreeWide,
    layer::TimeNow,
    layer::LocalTime,
    strftime,
    PrintToStdout,
    layer::DisableThreadNotifications,
};

}  // namespace

OsTable &os() { return g_table; }

}  // namespace vy
