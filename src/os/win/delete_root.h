// What a recursive delete on Windows refuses: names that read as a root, and any entry that is
// the root of a volume under whatever name it was reached.
#ifndef VY_OS_WIN_DELETE_ROOT_H
#define VY_OS_WIN_DELETE_ROOT_H

#include <windows.h>

namespace vy {
namespace os {

// The full name of `path` without trailing separators, in a block of the table's heap; null on
// failure and for a name that reads as the root of a drive or share.
wchar_t *FullNameUnlessRoot(const wchar_t *path);

// True when the entry behind `entry` (opened by the full name `full`, not following a link) is
// the root of a volume under any name, or when that cannot be told.
bool IsVolumeRoot(const wchar_t *full, HANDLE entry);

}  // namespace os
}  // namespace vy

#endif  // VY_OS_WIN_DELETE_ROOT_H
