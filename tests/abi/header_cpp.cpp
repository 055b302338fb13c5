// The public header as C++. With prototypes the program links the library and calls it; with
// VY_TOOL_NO_PROTOTYPES only the types are there, and this file only needs to compile.
#include "VY_Tool.h"

#include <stddef.h>
#include <string.h>

#if defined(_WIN64)
// MSVC x64 hosts link with the 64-bit VY_Tool.lib and see the record with the MSVC x64 layout:
// pointers and 64-bit fields on 8-byte boundaries.
static_assert(sizeof(void *) == 8, "the 64-bit Windows build");
static_assert(offsetof(VYFileStream, segmentFiles) == 0, "segmentFiles");
static_assert(offsetof(VYFileStream, segmentSizes) == 8, "segmentSizes");
static_assert(offsetof(VYFileStream, segmentCount) == 16, "segmentCount");
static_assert(offsetof(VYFileStream, totalSize) == 24, "totalSize");
static_assert(offsetof(VYFileStream, position) == 32, "position");
static_assert(offsetof(VYFileStream, segmentIndex) == 40, "segmentIndex");
static_assert(offsetof(VYFileStream, segmentOffset) == 48, "segmentOffset");
static_assert(offsetof(VYFileStream, lockedPosition) == 56, "lockedPosition");
static_assert(offsetof(VYFileStream, lockedSegmentIndex) == 64, "lockedSegmentIndex");
static_assert(offsetof(VYFileStream, lockedSegmentOffset) == 72, "lockedSegmentOffset");
static_assert(offsetof(VYFileStream, readSlack) == 80, "readSlack");
static_assert(sizeof(VYFileStream) == 88, "size of the record");
#elif defined(_WIN32)
// MSVC hosts link with VY_Tool.lib and see the record with the MSVC x86 layout: 64-bit
// fields on 8-byte boundaries.
static_assert(sizeof(void *) == 4, "the 32-bit Windows build");
static_assert(offsetof(VYFileStream, segmentFiles) == 0, "segmentFiles");
static_assert(offsetof(VYFileStream, segmentSizes) == 4, "segmentSizes");
static_assert(offsetof(VYFileStream, segmentCount) == 8, "segmentCount");
static_assert(offsetof(VYFileStream, totalSize) == 16, "totalSize");
static_assert(offsetof(VYFileStream, position) == 24, "position");
static_assert(offsetof(VYFileStream, segmentIndex) == 32, "segmentIndex");
static_assert(offsetof(VYFileStream, segmentOffset) == 40, "segmentOffset");
static_assert(offsetof(VYFileStream, lockedPosition) == 48, "lockedPosition");
static_assert(offsetof(VYFileStream, lockedSegmentIndex) == 56, "lockedSegmentIndex");
static_assert(offsetof(VYFileStream, lockedSegmentOffset) == 64, "lockedSegmentOffset");
static_assert(offsetof(VYFileStream, readSlack) == 72, "readSlack");
static_assert(sizeof(VYFileStream) == 80, "size of the record");
#endif
static_assert(sizeof(VYWChar) == 2, "16-bit units on every platform");

#if defined(VY_TOOL_NO_PROTOTYPES)
using Utf82UnicodeFn = VYWChar *(VY_CALL *)(const char *, int32_t *);
int VyHeaderCppTypes(const VYFileStream &stream, Utf82UnicodeFn convert) {
  return static_cast<int>(stream.segmentCount) + (convert != nullptr);
}
#else
int main() {
  char *notice = VYGetToolCopyright();
  const bool ok = VYIsLittleEndian() == 1 && notice != nullptr && strlen(notice) == 48;
  VYCallStdFree(notice);
  return ok ? 0 : 1;
}
#endif
