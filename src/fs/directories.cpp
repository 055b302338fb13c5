// VYMkdir and VYDeleteDir: creating one directory, deleting a file or a whole tree.
#include "VY_Tool.h"
#include "fs/protected_path.h"
#include "fs/wide_path.h"
#include "os/os.h"

extern "C" {

VY_API void VY_CALL VYMkdir(const char *path) {
  VYWChar *wide_path = vy::WidePath(path);
  if (wide_path == nullptr) return;
  vy::os().wmkdir(wide_path);  // an existing name or a missing parent: nothing changes
  VYCallStdFree(wide_path);
}

VY_API int32_t VY_CALL VYDeleteDir(const char *path) {
  VYWChar *wide_path = vy::WidePath(path);
  if (wide_path == nullptr) return 0;
  // A file-system root, or a name ending in "." or "..", is never deleted (as rm refuses
  // them). The platform layer checks the resolved name again.
  if (!vy::IsProtectedPath(wide_path, vy::kNativePathStyle)) vy::os().delete_tree(wide_path);
  VYCallStdFree(wide_path);
  return 0;
}

}  // extern "C"
