// VYGetFileSize, VYGetFileSize2, VYIsFileOrDirExists and VYIsFileExists: questions about one
// name, answered by opening the file or by probing it. Unlike VYfopen, the open never waits: a
// FIFO counts as no file.
#include <stdio.h>

#include "VY_Tool.h"
#include "fs/names.h"
#include "os/os.h"

extern "C" {

VY_API int64_t VY_CALL VYGetFileSize(const char *path) {
  FILE *file = vy::fs::OpenUtf8(vy::os::table().open_utf8_file, path, "rb");
  if (file == nullptr) return 0;
  const vy::os::Table &os = vy::os::table();
  os.seek64(file, 0, SEEK_END);
  const int64_t end = os.tell64(file);
  os.fclose(file);
  return end < 0 ? 0 : end;
}

// The second name of VYGetFileSize, with the same answers.
VY_API int64_t VY_CALL VYGetFileSize2(const char *path) { return VYGetFileSize(path); }

VY_API int32_t VY_CALL VYIsFileOrDirExists(const char *path) {
  if (!vy::fs::IsUsableUtf8(path)) return 0;
  return vy::os::table().exists_utf8(path) == 0 ? 1 : 0;
}

VY_API int32_t VY_CALL VYIsFileExists(const char *path) {
  FILE *file = vy::fs::OpenUtf8(vy::os::table().open_utf8_file, path, "r");
  if (file == nullptr) return 0;
  vy::os::table().fclose(file);
  return 1;
}

}  // extern "C"
