// VYGetFileSize, VYGetFileSize2, VYIsFileOrDirExists and VYIsFileExists: questions about one
// name, answered by opening the file (UTF-16 name and mode) or by probing it. Unlike VYfopen,
// the open never waits: a FIFO counts as no file.
#include <stdio.h>

#include "VY_Tool.h"
#include "common/heap.h"
#include "fs/utf16_copy.h"
#include "os/os.h"

extern "C" {

VY_API int64_t VY_CALL VYGetFileSize(const char *path) {
  FILE *file = vy::fs::OpenUtf16(vy::os::table().wfopen_file, path, "rb");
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
  VYWChar *path16 = vy::fs::Utf16Copy(path);
  if (path16 == nullptr) return 0;
  const int result = vy::os::table().waccess(path16);
  vy::common::Release(path16);
  return result == 0 ? 1 : 0;
}

VY_API int32_t VY_CALL VYIsFileExists(const char *path) {
  FILE *file = vy::fs::OpenUtf16(vy::os::table().wfopen_file, path, "r");
  if (file == nullptr) return 0;
  vy::os::table().fclose(file);
  return 1;
}

}  // extern "C"
