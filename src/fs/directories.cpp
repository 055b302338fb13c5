// VYMkdir and VYDeleteDir: creating one directory, deleting a file or a whole tree.
#include "VY_Tool.h"
#include "base/path_names.h"
#include "fs/names.h"
#include "os/os.h"

extern "C" {

VY_API void VY_CALL VYMkdir(const char *path) {
  if (!vy::fs::IsUsableUtf8(path)) return;
  vy::os::table().mkdir_utf8(path);  // an existing name or a missing parent: nothing changes
}

VY_API int32_t VY_CALL VYDeleteDir(const char *path) {
  if (!vy::fs::IsUsableUtf8(path)) return 0;
  // A file-system root, or a name ending in "." or "..", is never deleted (as rm refuses
  // them). src/os/ checks the resolved name again.
  if (!vy::base::IsProtectedPath(path, vy::base::kNativePathStyle))
    vy::os::table().delete_tree_utf8(path);
  return 0;
}

}  // extern "C"
