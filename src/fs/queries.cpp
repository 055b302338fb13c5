// VYGetFileSize, VYGetFileSize2, VYIsFileOrDirExists and VYIsFileExists: questions about one
// name, answered by opening the file (UTF-16 name and mode) or by probing it. Unlike VYfopen,
// the open never waits: a FIFO counts as no file.
#include <stdio.h>

#include "VY_Tool.h"
#include "fs/wide_path.h"
#include "os/os.h"

extern "C" {

VY_API int64_t VY_CALL VYGetFileSize(const char *path) {
  FILE *file = vy::OpenWidePath(vy::os().wfopen_file, path, "rb");
  if (file == nullptr) return 0;
  const vy::OsTable &os = vy::os();
  os.seek64(file, 0, SEEK_END);
  const int64_t end = os.tell64(file);
  os.fclose(file);
  return end < 0 ? 0 : end;
}

VY_API int64_t VY_CALL VYGetFileSize2(const char *path) { return VYGetFileSize(path); }

VY_API int32_t VY_CALL VYIsFileOrDirExists(const char *path) {
  VYWChar *wide_path = vy::WidePath(path);
  if (wide_path == nullptr) return 0;
  const int result = vy::os().waccess(wide_path);
  VYCallStdFree(wide_path);
  return result == 0 ? 1 : 0;
}

VY_API int32_t VY_CALL VYIsFileExists(const char *path) {
  FILE *file = vy::OpenWidePath(vy::os().wfopen_file, path, "r");
  if (file == nullptr) return 0;
  vy::os().fclose(file);
  return 1;
}

}  // extern "C"
