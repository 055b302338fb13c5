// win.h -- the pieces of the Windows platform layer, gathered into the table by table.cpp.
#ifndef VY_OS_WIN_WIN_H
#define VY_OS_WIN_WIN_H

#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include "VY_Tool.h"

namespace vy {
namespace win_layer {

// utf.cpp
int Utf8ToUtf16(const char *src, VYWChar *dst, int capacity);
int Utf16ToUtf8(const VYWChar *src, char *dst, int capacity);

// files.cpp
FILE *OpenNarrow(const char *path, const char *mode);
int Seek64(FILE *file, int64_t offset, int origin);
int64_t Tell64(FILE *file);
FILE *OpenSharedWrite(const char *path);
FILE *OpenWide(const VYWChar *path, const VYWChar *mode);
int AccessWide(const VYWChar *path);
int MkdirWide(const VYWChar *path);

// delete_tree.cpp
int DeleteTreeWide(const VYWChar *path);

// clock.cpp
int TimeNow(int64_t *now);
int LocalTime(int64_t t, struct tm *out);

// loader.cpp
void DisableThreadNotifications(void *module);

}  // namespace win_layer
}  // namespace vy

#endif  // VY_OS_WIN_WIN_H
