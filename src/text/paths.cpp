// Path texts derived from other path texts, without touching the file system: the directory
// part, the extension and the joining of two pieces.
#include <string.h>

#include "VY_Tool.h"
#include "common/heap.h"

extern "C" {

VY_API char *VY_CALL VYGetRunDirectory(const char *path) {
  if (path == nullptr) return nullptr;
  // The last separator, slash or backslash; the caller's text is only read.
  const char *last = nullptr;
  for (const char *p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') last = p;
  }
  if (last == nullptr) {
    char *dot = static_cast<char *>(vy::common::AllocZeroed(2));
    if (dot != nullptr) dot[0] = '.';
    return dot;
  }
  const size_t kept = static_cast<size_t>(last - path) + 1;  // the separator included
  char *directory = static_cast<char *>(vy::common::AllocZeroed(kept + 1));
  if (directory == nullptr) return nullptr;
  for (size_t i = 0; i < kept; ++i) directory[i] = path[i] == '\\' ? '/' : path[i];
  return directory;
}

VY_API char *VY_CALL VYGetFilePostfix(const char *name) {
  if (name == nullptr) return nullptr;
  const char *dot = strrchr(name, '.');
  return dot != nullptr ? vy::common::DupText(dot) : nullptr;
}

VY_API char *VY_CALL VYConcatFilePath(const char *first, const char *second) {
  if (first == nullptr || second == nullptr) return nullptr;
  // Built from VYConcatStr, so that a joined path is exactly that export's joined text.
  const char *slash = strrchr(first, '/');
  // No slash at all, or one at the end: the pieces go together as they are.
  if (slash == nullptr || slash[1] == '\0') return VYConcatStr(first, second);
  char *with_slash = VYConcatStr(first, "/");
  if (with_slash == nullptr) return nullptr;
  char *joined = VYConcatStr(with_slash, second);
  vy::common::Release(with_slash);
  return joined;
}

}  // extern "C"
