// The platform table: the C runtime's own functions (msvcrt.dll in the Windows build) and the
// services of the platform directory that the build compiles (os/layer.h).
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "os/os.h"
#include "os/layer.h"

namespace vy {
namespace {

void RewindFile(FILE *file) { rewind(file); }

int ErrorOf(FILE *file) { return ferror(file); }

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
    setvbuf,
    layer::OpenSharedWrite,
    layer::ReserveSpace,
    layer::OpenWide,
    layer::OpenWideFile,
    layer::AccessWide,
    layer::MkdirWide,
    layer::DeleteTreeWide,
    layer::TimeNow,
    layer::LocalTime,
    strftime,
    layer::PrintStdout,
};

}  // namespace

OsTable &os() { return g_table; }

}  // namespace vy
