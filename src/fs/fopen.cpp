// VYfopen: a stream of the C runtime on a UTF-8 path and mode.
#include <stdio.h>

#include "VY_Tool.h"
#include "common/heap.h"
#include "fs/utf16_copy.h"
#include "os/os.h"

extern "C" {

VY_API FILE *VY_CALL VYfopen(const char *path, const char *mode) {
  VYWChar *path16 = vy::fs::Utf16Copy(path);
  VYWChar *mode16 = vy::fs::Utf16Copy(mode);
  FILE *file = nullptr;
  if (path16 != nullptr && mode16 != nullptr) file = vy::os::table().wfopen(path16, mode16);
  vy::common::Release(path16);
  vy::common::Release(mode16);
  return file;
}

}  // extern "C"
