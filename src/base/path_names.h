// path_names.h -- lexical tests on file names, for the recursive delete: the root of a file
// system, the dot names "." and "..", and names whose last component is one of them. Both
// ways of reading names are here, so that either build can test both.
#ifndef VY_BASE_PATH_NAMES_H
#define VY_BASE_PATH_NAMES_H

#include "VY_Tool.h"

namespace vy {
namespace base {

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

// True for a directory entry named "." or "..".
bool IsDotName(const char *name);
bool IsDotName(const VYWChar *name);

// True when `path` names, lexically, the root of a file system: a root followed only by
// separators and "." or ".." components ("/", "//", "/./..", "C:\\", "C:/.", "\\\\srv\\share\\").
// A null or empty name is not a root. Both forms read the same units: every unit that these
// tests look at is ASCII, and no byte of a multi-byte UTF-8 sequence is.
bool IsRootPath(const char *path, PathStyle style);
bool IsRootPath(const VYWChar *path, PathStyle style);

// IsRootPath, or a last component (trailing separators aside) of "." or ".." (kWindows: also
// one of only dots and spaces, as ". " or ".. "): the names a recursive delete refuses.
bool IsProtectedPath(const char *path, PathStyle style);
bool IsProtectedPath(const VYWChar *path, PathStyle style);

}  // namespace base
}  // namespace vy

#endif  // VY_BASE_PATH_NAMES_H
