// The platform table of the Windows build: the system C runtime (msvcrt.dll) and Win32.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "os/os.h"
#include "os/win/win.h"

namespace vy {
namespace {

void RewindFile(FILE *file) { rewind(file); }

int PrintToStdout(const char *format, ...) {
  va_list args;
  va_start(args, format);
  const int written = vprintf(format, args);
  va_end(args);
  return written;
}

// Entries are matched to OsTable's members by position alone. AccessWide, MkdirWide and
// DeleteTreeWide share one signature, so two of them swapped would still compile, and a mere test
// of a path could delete a tree.
OsTable g_table = {
    malloc,
    calloc,
    free,
    win_layer::Utf8ToUtf16,
    win_layer::Utf16ToUtf8,
    win_layer::OpenNarrow,
    fclose,
    fread,
    fwrite,
    fflush,
    win_layer::Seek64,
    win_layer::Tell64,
    RewindFile,
    win_layer::OpenSharedWrite,
    win_layer::OpenWide,
    win_layer::AccessWide,
    win_layer::MkdirWide,
    win_layer::DeleteTreeWide,
    win_layer::TimeNow,
    win_layer::LocalTime,
    strftime,
    PrintToStdout,
    win_layer::DisableThreadNotifications,
};

}  // namespace

// Hands out the one mutable table: an entry replaced through this reference changes for every
// later caller.
OsTable &os() { return g_table; }

}  // namespace vy
