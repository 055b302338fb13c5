// services.h -- the services that each platform folder implements (src/os/unix/ with the
// library's own Linux code, src/os/win/ with the Windows services and msvcrt.dll).
// table.cpp gathers them, with the C runtime's own functions, into the table of os.h.
#ifndef VY_OS_SERVICES_H
#define VY_OS_SERVICES_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include "VY_Tool.h"

namespace vy {
namespace os {

// utf.cpp: the system's conversion on Windows, the library's own codec (base/utf.h) on Linux.
int Utf8ToUtf16(const char *src, size_t *length, VYWChar *dst, int capacity);
int Utf16ToUtf8(const VYWChar *src, size_t *length, char *dst, int capacity);

// files.cpp (UTF-8 names and modes: os.h)
FILE *OpenNarrow(const char *path, const char *mode, int64_t *regular_size);
int Seek64(FILE *file, int64_t offset, int origin);
int64_t Tell64(FILE *file);
FILE *OpenNarrowSharedWrite(const char *path);
int ReserveSpace(FILE *file, uint64_t size);
FILE *OpenUtf8(const char *path, const char *mode);
FILE *OpenUtf8File(const char *path, const char *mode);
int ExistsUtf8(const char *path);
int MkdirUtf8(const char *path);

// delete_tree.cpp (Linux), files.cpp (Windows)
int DeleteTreeUtf8(const char *path);

// clock.cpp
int TimeNow(int64_t *now);
int LocalTime(int64_t t, struct tm *out);

// os/print.cpp (both builds): the C runtime's printf (msvcrt.dll's own in the Windows build).
int PrintStdout(const char *format, ...);

}  // namespace os
}  // namespace vy

#endif  // VY_OS_SERVICES_H
