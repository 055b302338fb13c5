// The platform table of the Linux build.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "os/os.h"
#include "os/layer.h"

namespace vy {
namespace {

// Clears the stream's error flag as well, and a failed seek goes unreported, unlike with Seek64.
void RewindFile(FILE *file) { rewind(file); }

// Entries are matched by position: AccessWide, MkdirWide and DeleteTreeWide share one signature,
// so swapping them would still compile.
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
    layer::OpenSharedWrite,
    layer::OpenWide,
    layer::AccessWide,
    layer::MkdirWide,
    layer::DeleteTreeWide,
    layer::TimeNow,
    layer::LocalTime,
    strftime,
    printf,
    layer::DisableThreadNotifications,
};

}  // namespace

// Hands out the table itself, so a replaced entry affects every later caller.
OsTable &os() { return g_table; }

}  // namespace vy
