// os.h -- the one internal interface between the library and its platform.
//
// Every service that differs between Windows and Linux, and every service whose failure the
// tests want to provoke (the heap, file opens, reads and writes, the clock), is reached
// through the table returned by vy::os::table(). src/os/table.cpp fills it with the C
// runtime's own functions (msvcrt.dll in the Windows build) and the services of
// os/services.h, which src/os/win/ implements with the Windows services and src/os/unix/ with
// the library's own Linux code. No other source file includes a platform header, and nothing
// in src/os/ uses the code above it (only src/base/).
//
// The library only reads the table. Tests that link the library's objects swap entries (a
// failing malloc, a short fread) through tests/support/os_override.h.
#ifndef VY_OS_OS_H
#define VY_OS_OS_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include "VY_Tool.h"

namespace vy {
namespace os {

struct Table {
  // ---- Heap: the C runtime's heap, the one VYCallStdFree releases to.
  void *(*malloc)(size_t size);
  void *(*calloc)(size_t count, size_t size);
  void (*free)(void *block);

  // ---- UTF-8 <-> UTF-16, as base/utf.h describes its *WithLength functions: the library's own
  // codec on Linux, the system's conversion on Windows (which decides for itself what
  // ill-formed input becomes). A size query leaves the text's length in *length, so that the
  // conversion after it need not measure the text again; base::kUnmeasured there asks for it.
  int (*utf8_to_utf16)(const char *src, size_t *length, VYWChar *dst, int capacity);
  int (*utf16_to_utf8)(const VYWChar *src, size_t *length, char *dst, int capacity);

  // ---- Stdio on narrow names, handed to the system as they are: the runtime's code page in
  // the Windows build, bytes on Linux (the stream's segments). open_narrow refuses
  // directories, as the Windows runtime does, and never waits: a FIFO is refused too. seek64
  // returns 0 on success (origins SEEK_SET, SEEK_CUR, SEEK_END); tell64 returns -1 on
  // failure. ferror tells a read error from the end of the file after a short fread; rewind
  // clears both. open_narrow leaves in *regular_size (unless it is null) the size of the file
  // it opened when that is a regular file, from the look at the open file that the open makes
  // anyway, and -1 for anything else (a device) or when it cannot be told.
  FILE *(*open_narrow)(const char *path, const char *mode, int64_t *regular_size);
  int (*fclose)(FILE *file);
  size_t (*fread)(void *dest, size_t size, size_t count, FILE *file);
  size_t (*fwrite)(const void *src, size_t size, size_t count, FILE *file);
  int (*seek64)(FILE *file, int64_t offset, int origin);
  int64_t (*tell64)(FILE *file);
  void (*rewind)(FILE *file);
  int (*ferror)(FILE *file);
  // setvbuf: the runtime's, before the first operation on a file; 0 on success.
  int (*setvbuf)(FILE *file, char *buffer, int mode, size_t size);

  // ---- A narrow name, binary output, create or truncate, other processes may share the
  // file. Never waits, and refuses a FIFO without writing to it.
  FILE *(*open_narrow_shared_write)(const char *path);
  // reserve_space: makes the room the file holds on disk `size` bytes, or its length if that is
  // more, never changing the length: room for the writes to come, or, with a size of 0, the
  // room beyond the length given back. 0 on success; -1 when the file system cannot, or when
  // the writes could not fill the room anyway (no free space or a file-size limit below it).
  int (*reserve_space)(FILE *file, uint64_t size);

  // ---- UTF-8 names and modes (the file-system helpers), already checked to be well-formed.
  // Linux hands them to the system as they are. Windows converts them to UTF-16 with the
  // system's conversion, the one VYUtf82Unicode uses, so that a name names the file the
  // host's own conversion of it names; a name whose full form is too long for the system's
  // legacy limit goes to the system in its "\\?\" form (src/os/win/win.h), except for
  // delete_tree, which reads its name as given.
  // open_utf8: a runtime stream, or null (a directory never opens for reading).
  FILE *(*open_utf8)(const char *path, const char *mode);
  // open_utf8_file: as open_utf8, for the questions about a file: never waits, and a FIFO is
  // no file (refused like a directory). VYfopen keeps open_utf8, whose FIFO open waits for a
  // peer.
  FILE *(*open_utf8_file)(const char *path, const char *mode);
  // exists_utf8: 0 when a file or directory of that name exists.
  int (*exists_utf8)(const char *path);
  // mkdir_utf8: creates the one directory; 0 on success.
  int (*mkdir_utf8)(const char *path);
  // delete_tree_utf8: removes a file, a link, or a directory with everything below it, never
  // following links. 0 on success.
  int (*delete_tree_utf8)(const char *path);

  // ---- Time. time_now: 0 and the seconds since 1970 in *now, or -1. local_time: 0 and the
  // broken-down local time of `t` in *out (private to the call), or -1 when it cannot be
  // converted. strftime: the runtime's, given a format already checked for known directives.
  int (*time_now)(int64_t *now);
  int (*local_time)(int64_t t, struct tm *out);
  size_t (*strftime)(char *dest, size_t capacity, const char *format, const struct tm *tm);

  // ---- Standard output of the C runtime (the trace lines of VYSplitForArgv).
  int (*printf)(const char *format, ...);
};

// What the library reads; only tests change it (os/test_hook.h).
const Table &table();

}  // namespace os
}  // namespace vy

#endif  // VY_OS_OS_H
