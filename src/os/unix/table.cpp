// The platform table of the Linux build.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "os/os.h"
#include "os/unix/unix.h"

namespace vy {
namespace {

void NoThreadNotifications(void *) {}

void RewindFile(FILE *file) { rewind(file); }

OsTable g_table = {
    malloc,
    calloc,
    free,
    unix_layer::Utf8ToUtf16,
    unix_layer::Utf16ToUtf8,
    unix_layer::OpenNarrow,
    fclose,
    fread,
    fwrite,
    fflush,
    unix_layer::Seek64,
    unix_layer::Tell64,
    RewindFile,
    unix_layer::OpenSharedWrite,
    unix_layer::OpenWide,
    unix_layer::AccessWide,
    unix_layer::MkdirWide,
    unix_layer::DeleteTreeWide,
    unix_layer::TimeNow,
    unix_layer::LocalTime,
    strftime,
    printf,
    NoThreadNotifications,
};

}  // namespace

OsTable &os() { return g_table; }

}  // namespace vy
