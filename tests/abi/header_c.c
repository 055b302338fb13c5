/* The public header as C99. With prototypes the program links the library and calls it;
 * with VY_TOOL_NO_PROTOTYPES (a host that loads the library at run time) only the types are
 * there, and this file only needs to compile. */
#include "VY_Tool.h"

#include <string.h>

/* The seek origins are compiled into hosts, also into those that load the library at run
 * time: their values never change, and they work in #if. */
#if !defined(VY_SEEK_SET) || VY_SEEK_SET != 0 || VY_SEEK_CUR != 1 || VY_SEEK_END != 2
#error "the seek origins are 0, 1 and 2"
#endif

/* The version macros and the DLL's name say what the build read (VY_EXPECTED_*), as a number that #if
 * can compare and as text. */
#if VY_TOOL_VERSION_NUMBER != VY_EXPECTED_VERSION_NUMBER
#error "VY_TOOL_VERSION_NUMBER is not the build's version"
#endif

#if defined(VY_TOOL_NO_PROTOTYPES)
typedef int32_t(VY_CALL *IsLittleEndianFn)(void);
typedef VYWChar *(VY_CALL *Utf82UnicodeFn)(const char *, int32_t *);
int vy_header_c_types(VYFileStream *stream, IsLittleEndianFn fn, Utf82UnicodeFn convert) {
  return (int)stream->segmentCount + (fn != 0) + (convert != 0);
}
#else
int main(void) {
  char *notice = VYGetToolCopyright();
  int ok = VYIsLittleEndian() == 1 && notice != NULL && strlen(notice) == 48 &&
           strcmp(VY_TOOL_VERSION_STRING, VY_EXPECTED_VERSION) == 0 &&
           strcmp(VY_TOOL_DLL_NAME, VY_EXPECTED_DLL_NAME) == 0;
  VYCallStdFree(notice);
  return ok ? 0 : 1;
}
#endif
