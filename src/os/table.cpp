// The table: the C runtime's own functions (msvcrt.dll in the Windows build) and the services
// of the platform folder that the build compiles (os/services.h). It is filled by name, and
// constinit keeps it free of start-up code: the Windows DLL runs none (os/win/entry.cpp).
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "os/os.h"
#include "os/services.h"
#include "os/test_hook.h"  // it declares the tests' access, defined here

namespace vy {
namespace os {
namespace {

constinit Table g_table = {
    .malloc = malloc,
    .calloc = calloc,
    .free = free,
    .utf8_to_utf16 = Utf8ToUtf16,
    .utf16_to_utf8 = Utf16ToUtf8,
    .open_narrow = OpenNarrow,
    .fclose = fclose,
    .fread = fread,
    .fwrite = fwrite,
    .seek64 = Seek64,
    .tell64 = Tell64,
    .rewind = rewind,
    .ferror = ferror,
    .setvbuf = setvbuf,
    .open_narrow_shared_write = OpenNarrowSharedWrite,
    .reserve_space = ReserveSpace,
    .open_utf8 = OpenUtf8,
    .open_utf8_file = OpenUtf8File,
    .exists_utf8 = ExistsUtf8,
    .mkdir_utf8 = MkdirUtf8,
    .delete_tree_utf8 = DeleteTreeUtf8,
    .time_now = TimeNow,
    .local_time = LocalTime,
    .strftime = strftime,
    .printf = PrintStdout,
};

}  // namespace

const Table &table() { return g_table; }

Table &TableForTests() { return g_table; }

}  // namespace os
}  // namespace vy
