// VYfopen: a stream of the C runtime on a UTF-8 path and mode.
#include <stdio.h>

#include "VY_Tool.h"
#include "fs/wide_path.h"
#include "os/os.h"

extern "C" {

VY_API FILE *VY_CALL VYfopen(const char *path, const char *mode) {
  VYWChar *wide_path = vy::WidePath(path);
  VYWChar *wide_mode = vy::WidePath(mode);
  FILE *file = nullptr;
  if (wide_path != nullptr && wide_mode != nullptr) file = vy::os().wfopen(wide_path, wide_mode);
  VYCallStdFree(wide_path);
  VYCallStdFree(wide_mode);
  return file;
}

}  // extern "C"
