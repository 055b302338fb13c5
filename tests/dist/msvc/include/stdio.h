/* The host has no C runtime of its own: VY_Tool.h only needs FILE as a name, and this is the
 * name MSVC's runtime gives it. */
#ifndef VY_HOST_STDIO_H
#define VY_HOST_STDIO_H
typedef struct _iobuf FILE;
#endif
