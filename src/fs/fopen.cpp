// VYfopen: a stream of the C runtime on a UTF-8 path and mode.
#include <stdio.h>

#include "VY_Tool.h"
#include "fs/names.h"
#include "os/os.h"

extern "C" {

// The runtime's own open: on a FIFO it waits for the other end, as the caller asked for a
// stream.
VY_API FILE *VY_CALL VYfopen(const char *path, const char *mode) {
  return vy::fs::OpenUtf8(vy::os::table().open_utf8, path, mode);
}

}  // extern "C"
