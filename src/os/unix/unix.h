// unix.h -- the pieces of the Linux platform layer, gathered into the table by table.cpp.
#ifndef VY_OS_UNIX_UNIX_H
#define VY_OS_UNIX_UNIX_H

#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include "VY_Tool.h"

namespace vy {
namespace unix_layer {

// utf.cpp
int Utf8ToUtf16(const char *src, VYWChar *dst, int capacity);
int Utf16ToUtf8(const VYWChar *src, char *dst, int capacity);

// files.cpp
// The UTF-8 form of a UTF-16 name, in a block of the table's heap; null on failure.
char *NarrowName(const VYWChar *name);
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

}  // namespace unix_layer
}  // namespace vy

#endif  // VY_OS_UNIX_UNIX_H
