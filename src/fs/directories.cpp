// VYMkdir and VYDeleteDir: creating one directory, deleting a file or a whole tree.
#include "VY_Tool.h"
#include "base/path_names.h"
#include "common/heap.h"
#include "fs/utf16_copy.h"
#include "os/os.h"

extern "C" {

VY_API void VY_CALL VYMkdir(const char *path) {
  VYWChar *path16 = vy::fs::Utf16Copy(path);
  if (path16 == nullptr) return;
  vy::os::table().wmkdir(path16);  // an existing name or a missing parent: nothing changes
  vy::common::Release(path16);
}

VY_API int32_t VY_CALL VYDeleteDir(const char *path) {
  VYWChar *path16 = vy::fs::Utf16Copy(path);
  if (path16 == nullptr) return 0;
  // A file-system root, or a name ending in "." or "..", is never deleted (as rm refuses
  // them). src/os/ checks the resolved name again.
  if (!vy::base::IsProtectedPath(path16, vy::base::kNativePathStyle))
    vy::os::table().delete_tree(path16);
  vy::common::Release(path16);
  return 0;
}

}  // extern "C"
