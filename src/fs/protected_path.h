// protected_path.h -- names that a recursive delete refuses: the root of a file system, and
// names whose last component is "." or "..".
#ifndef VY_FS_PROTECTED_PATH_H
#define VY_FS_PROTECTED_PATH_H

#include "VY_Tool.h"

namespace vy {

// How names are read. kPosix: '/' separates, "/" is the one root. kWindows: '/' and '\'
// separate; roots are a drive ("C:\", "C:/"), the current drive ("\"), a share
// ("\\server\share"), their "\\?\" and "\\.\" forms, and the first component of another
// device name ("\\?\Volume{...}\"). A component of only dots and spaces counts as "." (Windows
// drops trailing dots and spaces), except ".." itself.
enum class PathStyle { kPosix, kWindows };

#if defined(_WIN32)
constexpr PathStyle kNativePathStyle = PathStyle::kWindows;
#else
constexpr PathStyle kNativePathStyle = PathStyle::kPosix;
#endif

// True when `path` names, lexically, the root of a file system: a root followed only by
// separators and "." or ".." components ("/", "//", "/./..", "C:\\", "C:/.", "\\\\srv\\share\\").
// A null or empty name is not a root.
bool IsRootPath(const VYWChar *path, PathStyle style);

// IsRootPath, or a last component (trailing separators aside) of "." or ".." (kWindows: also
// one of only dots and spaces, as ". " or ".. ").
bool IsProtectedPath(const VYWChar *path, PathStyle style);

}  // namespace vy

#endif  // VY_FS_PROTECTED_PATH_H
