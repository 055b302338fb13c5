/* An MSVC-style host of the installed VY_Tool.lib: built by clang-cl for i686-pc-windows-msvc
 * or x86_64-pc-windows-msvc and linked by lld-link with its defaults (so /SAFESEH on x86), with
 * no C runtime of its own. It calls one export of each family and reads the stream record as
 * MSVC lays it out. The exit code is the number of failed checks.
 *
 * No 64-bit division and no large locals: the helpers for those live in the C runtime. */
#include <stddef.h>

#include "VY_Tool.h"

/* On x86 the callee of a __stdcall function pops its arguments and the convention is part of the
   symbol name, so these declarations must match kernel32 exactly. */
#define KERNEL32_API(type) __declspec(dllimport) type __stdcall
KERNEL32_API(void *) GetStdHandle(unsigned long which);
KERNEL32_API(int)
WriteFile(void *file, const void *data, unsigned long size, unsigned long *written,
          void *overlapped);
KERNEL32_API(void) ExitProcess(unsigned int code);

/* The record as MSVC lays it out: 64-bit fields on 8-byte boundaries. */
#if defined(_WIN64)
_Static_assert(sizeof(void *) == 8, "a 64-bit host");
_Static_assert(offsetof(VYFileStream, segmentSizes) == 8, "segmentSizes");
_Static_assert(offsetof(VYFileStream, segmentCount) == 16, "segmentCount");
_Static_assert(offsetof(VYFileStream, totalSize) == 24, "totalSize");
_Static_assert(offsetof(VYFileStream, position) == 32, "position");
_Static_assert(offsetof(VYFileStream, segmentIndex) == 40, "segmentIndex");
_Static_assert(offsetof(VYFileStream, segmentOffset) == 48, "segmentOffset");
_Static_assert(offsetof(VYFileStream, lockedPosition) == 56, "lockedPosition");
_Static_assert(offsetof(VYFileStream, lockedSegmentIndex) == 64, "lockedSegmentIndex");
_Static_assert(offsetof(VYFileStream, lockedSegmentOffset) == 72, "lockedSegmentOffset");
_Static_assert(offsetof(VYFileStream, readSlack) == 80, "readSlack");
_Static_assert(sizeof(VYFileStream) == 88, "size of the record");
#else
_Static_assert(sizeof(void *) == 4, "a 32-bit host");
/* The record starts with two pointer-sized slots of 4 bytes instead of 8, so each offset from
   segmentCount on, and the total size, is 8 less than in the 64-bit layout: 88 becomes 80. */
_Static_assert(offsetof(VYFileStream, segmentSizes) == 4, "segmentSizes");
_Static_assert(offsetof(VYFileStream, segmentCount) == 8, "segmentCount");
_Static_assert(offsetof(VYFileStream, totalSize) == 16, "totalSize");
_Static_assert(offsetof(VYFileStream, position) == 24, "position");
_Static_assert(offsetof(VYFileStream, segmentIndex) == 32, "segmentIndex");
_Static_assert(offsetof(VYFileStream, segmentOffset) == 40, "segmentOffset");
_Static_assert(offsetof(VYFileStream, lockedPosition) == 48, "lockedPosition");
_Static_assert(offsetof(VYFileStream, lockedSegmentIndex) == 56, "lockedSegmentIndex");
_Static_assert(offsetof(VYFileStream, lockedSegmentOffset) == 64, "lockedSegmentOffset");
_Static_assert(offsetof(VYFileStream, readSlack) == 72, "readSlack");
_Static_assert(sizeof(VYFileStream) == 80, "size of the record");
#endif

/* Only check() raises this. Static storage starts at zero without any startup code. */
static unsigned int g_failed;

static size_t text_length(const char *text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

/* Null equals nothing, not even another null, so an export that returned null fails its check
   instead of crashing the host. The last comparison holds only if both texts ended together: "ab"
   against "abc" stops at 0 and 'c'. */
static int same_text(const char *a, const char *b) {
  if (a == NULL || b == NULL) return 0;
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

static void say(const char *text) {
  unsigned long written;
  WriteFile(GetStdHandle((unsigned long)-11 /* STD_OUTPUT_HANDLE */), text,
            (unsigned long)text_length(text), &written, NULL);
}

/* A failure is counted and reported but does not stop the run, so callers must still guard
   pointers before using them. */
static void check(int ok, const char *what) {
  if (!ok) {
    ++g_failed;
    say("FAILED: ");
    say(what);
    say("\n");
  }
}

static void frame(void) {
  char *notice = VYGetToolCopyright();
  check(VYIsLittleEndian() == 1, "VYIsLittleEndian");
  check(notice != NULL && text_length(notice) == 48, "VYGetToolCopyright");
  /* The host has no free() of its own, so strings from the library go back through its export. */
  VYCallStdFree(notice);
}

static void conversion(void) {
  /* Starting at -1 makes a call that never stores the length fail the check below. */
  int32_t length = -1;
  VYWChar *wide = VYUtf82Unicode("caf\xC3\xA9", &length);
  char *back = VYUnicode2Utf8(wide);
  /* The 5 bytes become 4 units, with the two-byte character as 0xE9 at index 3. The length leaves
     out the terminator at index 4. */
  check(length == 4 && wide != NULL && wide[3] == 0xE9 && wide[4] == 0, "VYUtf82Unicode");
  check(same_text(back, "caf\xC3\xA9"), "VYUnicode2Utf8");
  VYCallStdFree(wide);
  VYCallStdFree(back);
}

/* Files of 5 and 7 bytes, read as one stream of 12. */
static void fs_and_stream(void) {
  static const char *const parts[] = {"msvc-host.tmp/a.bin", "msvc-host.tmp/b.bin"};
  unsigned char bytes[4] = {0, 0, 0, 0};
  VYFileStream *s;
  VYMkdir("msvc-host.tmp");
  /* 64-bit arguments and results cross the interface in both directions. */
  VYCreateFixSizeFile(parts[0], 5);
  VYCreateFixSizeFile(parts[1], 7);
  check(VYIsFileExists(parts[1]) == 1, "VYIsFileExists");
  check(VYGetFileSize(parts[1]) == 7, "VYGetFileSize");

  s = VYFileStreamOpen(parts, 2, "rb");
  check(s != NULL, "VYFileStreamOpen");
  if (s != NULL) {
    check(s->segmentCount == 2 && s->totalSize == 12 && s->segmentSizes[0] == 5 &&
              s->segmentSizes[1] == 7 && s->position == 0,
          "stream record after open");
    /* Position 6 lies past the 5 bytes of the first file, so it falls in segment 1 at offset 6 - 5
       = 1. */
    check(VYFileStreamSeek(s, 6, 0) == 0, "VYFileStreamSeek");
    /* This must follow the seek, because the locked fields are expected to hold the position
       reached there. */
    VYFileStreamLockStartOffset(s);
    check(s->position == 6 && s->segmentIndex == 1 && s->segmentOffset == 1, "position fields");
    check(s->lockedPosition == 6 && s->lockedSegmentIndex == 1 && s->lockedSegmentOffset == 1,
          "locked fields");
    /* Only 3 of the 4 bytes are asked for, so the last must keep its 0. */
    check(VYFileStreamRead(bytes, 1, 3, s) == 3 && bytes[0] == 1 && bytes[2] == 1 && bytes[3] == 0,
          "VYFileStreamRead");
    check(VYFileStreamTell(s) == 9 && s->position == 9 && s->readSlack == 0, "after the read");
    /* Close before the folder is deleted, since Windows normally refuses to delete a file that is
       still open. */
    VYFileStreamClose(s);
  }
  /* This stands outside the null test so that the folder goes even when the open failed. */
  VYDeleteDir("msvc-host.tmp");
  check(VYIsFileOrDirExists("msvc-host.tmp") == 0, "VYDeleteDir");
}

static void text(void) {
  char *joined = VYConcatFilePath("a/b", "c");
  char *both = VYConcatStr("ab", "cd");
  check(same_text(joined, "a/b/c"), "VYConcatFilePath");
  check(same_text(both, "abcd"), "VYConcatStr");
  VYCallStdFree(joined);
  VYCallStdFree(both);
}

static void split(void) {
  int32_t count = -1, i;
  char **pieces = VYSplit(",a,,b,", ",", &count);
  /* Empty pieces are dropped: the text has five fields, three of them empty, which leaves "a" and
     "b". The count is tested first, so both indexes are in range. */
  check(count == 2 && pieces != NULL && same_text(pieces[0], "a") && same_text(pieces[1], "b"),
        "VYSplit");
  /* The strings go before the array, which holds the only pointers to them. */
  for (i = 0; pieces != NULL && i < count; ++i) VYCallStdFree(pieces[i]);
  VYCallStdFree(pieces);
}

static void numbers(void) {
  static const unsigned char bytes[] = {0x12, 0x34};
  check(VYCharArrayToInt(bytes, 2) == 0x1234, "VYCharArrayToInt");
  /* The value is above 4294967295, so a result cut to 32 bits would fail. */
  check(VYStringToInt("12345678901", 11) == 12345678901LL, "VYStringToInt");
}

static void dates(void) {
  /* 40,000,000 s after the epoch is in 1971 in every time zone. */
  char *year = VYGetLocalFormatTime(40000000, "%Y", 8);
  /* 1 January 1970 was a Thursday, which is 4 whether Sunday counts as 0 or Monday as 1. */
  check(VYDayOfWeek(1970, 1, 1) == 4, "VYDayOfWeek");
  check(same_text(year, "1971"), "VYGetLocalFormatTime");
  VYCallStdFree(year);
}

/* No runtime calls this, so it must not return: ExitProcess ends the program with the count of
   failures. */
void __cdecl host_entry(void) {
  frame();
  conversion();
  fs_and_stream();
  text();
  split();
  numbers();
  dates();
  say(g_failed == 0 ? "msvc host: every check passed\n" : "msvc host: checks failed\n");
  ExitProcess(g_failed);
}
