// win.h -- what the files of src/os/win/ share beyond the services of os/services.h.
#ifndef VY_OS_WIN_WIN_H
#define VY_OS_WIN_WIN_H

#include "os/services.h"

namespace vy {
namespace os {

// names.cpp: the UTF-16 form of a UTF-8 name or open mode, NUL-terminated, in a block of the
// table's heap (released with table().free); null for a null text, a text the system's
// conversion refuses, or an exhausted heap. The conversion is the table's utf8_to_utf16, the
// system's own (win/utf.cpp), as VYUtf82Unicode converts.
VYWChar *WideName(const char *name);

// names.cpp: WideName, in the form the system is handed. A name whose full form (made absolute
// and normalised by GetFullPathNameW: '/' to '\', "." and ".." resolved, trailing dots and
// spaces of the last component dropped) needs kLegacyPathLimit units or more, terminator
// included, becomes that full form in the "\\?\" form ("\\?\C:\...", "\\?\UNC\server\...");
// the system then reads it as it is, past MAX_PATH, with no long-path manifest. Any other name,
// and one already in the "\\?\" or "\??\" form, is the converted name unchanged.
VYWChar *SystemName(const char *name);

// Full names shorter than this, terminator included, work with every path function in their
// plain form: MAX_PATH (260) less the room of an 8.3 name (12), CreateDirectoryW's limit, as
// the standard libraries of Go and Rust take it.
constexpr unsigned kLegacyPathLimit = 248;

// The longest text, in units, that the system's functions taking an int count accept
// (CompareStringOrdinal, the conversions).
constexpr size_t kMaxIntCount = 0x7fffffff;

// delete_tree.cpp: the walk on a UTF-16 name, read as given (it makes its own full name).
int DeleteTreeWide(const VYWChar *path);

}  // namespace os
}  // namespace vy

#endif  // VY_OS_WIN_WIN_H
