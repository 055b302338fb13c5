// Lexical tests on file names; see path_names.h.
#include "base/path_names.h"

#include <stddef.h>

namespace vy {
namespace base {
namespace {

template <typename Unit>
bool IsDot(const Unit *name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

template <typename Unit>
bool IsSeparator(Unit unit, PathStyle style) {
  return unit == '/' || (style == PathStyle::kWindows && unit == '\\');
}

template <typename Unit>
bool IsDriveLetter(Unit unit) {
  return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z');
}

// The end of the component that starts at `p`.
template <typename Unit>
const Unit *ComponentEnd(const Unit *p, PathStyle style) {
  while (*p != 0 && !IsSeparator(*p, style)) ++p;
  return p;
}

template <typename Unit>
const Unit *SkipSeparators(const Unit *p, PathStyle style) {
  while (*p != 0 && IsSeparator(*p, style)) ++p;
  return p;
}

// 0 for a component that stays in place ("."), -1 for one that goes up (".."), 1 otherwise.
// Windows drops trailing dots and spaces from a component, so "..." and ". " stay in place.
template <typename Unit>
int ComponentStep(const Unit *begin, const Unit *end, PathStyle style) {
  const ptrdiff_t length = end - begin;
  if (length == 1 && begin[0] == '.') return 0;
  if (length == 2 && begin[0] == '.' && begin[1] == '.') return -1;
  if (style == PathStyle::kWindows) {
    for (const Unit *p = begin; p != end; ++p) {
      if (*p != '.' && *p != ' ') return 1;
    }
    return 0;
  }
  return 1;
}

// Past the root prefix of `path`, or null when the name is relative (Windows "C:x" included).
template <typename Unit>
const Unit *SkipRoot(const Unit *path, PathStyle style) {
  if (style == PathStyle::kPosix) return path[0] == '/' ? path : nullptr;
  if (IsDriveLetter(path[0]) && path[1] == ':') {
    return IsSeparator(path[2], style) ? path + 2 : nullptr;
  }
  if (!IsSeparator(path[0], style)) return nullptr;
  if (!IsSeparator(path[1], style)) return path;  // "\dir": the root of the current drive
  // "\\?\" and "\\.\" device forms: a drive ("\\?\C:\") or a share ("\\?\UNC\srv\share").
  const Unit *p = path + 2;
  if ((p[0] == '?' || p[0] == '.') && IsSeparator(p[1], style)) {
    p += 2;
    if (IsDriveLetter(p[0]) && p[1] == ':') return p + 2;
    const bool unc = (p[0] == 'U' || p[0] == 'u') && (p[1] == 'N' || p[1] == 'n') &&
                     (p[2] == 'C' || p[2] == 'c') && (p[3] == 0 || IsSeparator(p[3], style));
    // Some other device ("\\?\Volume{...}\", "\\.\PhysicalDrive0"): its first component is
    // the root.
    if (!unc) return ComponentEnd(p, style);
    p += 3;
  }
  // A share: the server and the share name make up the root.
  for (int part = 0; part < 2; ++part) {
    p = SkipSeparators(p, style);
    p = ComponentEnd(p, style);
  }
  return p;
}

template <typename Unit>
bool IsRoot(const Unit *path, PathStyle style) {
  if (path == nullptr || path[0] == 0) return false;
  const Unit *p = SkipRoot(path, style);
  if (p == nullptr) return false;
  long depth = 0;
  for (;;) {
    p = SkipSeparators(p, style);
    if (*p == 0) return depth == 0;
    const Unit *end = ComponentEnd(p, style);
    const int step = ComponentStep(p, end, style);
    if (step > 0) {
      ++depth;
    } else if (step < 0 && depth > 0) {
      --depth;  // ".." at the root stays at the root
    }
    p = end;
  }
}

template <typename Unit>
bool IsProtected(const Unit *path, PathStyle style) {
  if (path == nullptr || path[0] == 0) return false;
  if (IsRoot(path, style)) return true;
  // The last component, trailing separators aside.
  const Unit *end = path;
  while (*end != 0) ++end;
  while (end != path && IsSeparator(end[-1], style)) --end;
  const Unit *begin = end;
  while (begin != path && !IsSeparator(begin[-1], style)) --begin;
  if (style == PathStyle::kWindows && begin == path && IsDriveLetter(path[0]) && path[1] == ':') {
    begin += 2;                     // "C:..": the component ".." of a drive-relative name
    if (begin == end) return true;  // "C:" alone: the current folder of drive C
  }
  // As Windows reads it, "k\. " and "k\.. " name "k" itself.
  return end != begin && ComponentStep(begin, end, style) <= 0;
}

}  // namespace

bool IsDotName(const char *name) { return IsDot(name); }

bool IsDotName(const VYWChar *name) { return IsDot(name); }

bool IsRootPath(const char *path, PathStyle style) { return IsRoot(path, style); }

bool IsRootPath(const VYWChar *path, PathStyle style) { return IsRoot(path, style); }

bool IsProtectedPath(const char *path, PathStyle style) { return IsProtected(path, style); }

bool IsProtectedPath(const VYWChar *path, PathStyle style) { return IsProtected(path, style); }

}  // namespace base
}  // namespace vy
