/* A C host linked with the static library: one export of every family, run in the folder given
 * as its argument (a fresh temporary one). The exit code is the number of failed checks. */
#include <stdio.h>
#include <string.h>

#include "VY_Tool.h"

static int g_failed;

static void check(int ok, const char *what) {
  if (!ok) {
    ++g_failed;
    printf("FAILED: %s\n", what);
  }
}

static int same(const char *a, const char *b) { return a != NULL && strcmp(a, b) == 0; }

static void frame_and_conversion(void) {
  char *notice = VYGetToolCopyright();
  int32_t length = -1;
  VYWChar *wide = VYUtf82Unicode("caf\xC3\xA9", &length);
  char *back = VYUnicode2Utf8(wide);
  check(VYIsLittleEndian() == 1, "VYIsLittleEndian");
  check(notice != NULL && strlen(notice) == 48, "VYGetToolCopyright");
  check(length == 4 && wide != NULL && wide[3] == 0xE9, "VYUtf82Unicode");
  check(same(back, "caf\xC3\xA9"), "VYUnicode2Utf8");
  VYCallStdFree(notice);
  VYCallStdFree(wide);
  VYCallStdFree(back);
}

/* Files of 5 and 7 bytes in a folder of their own, read as one stream of 12. */
static void fs_and_stream(const char *folder) {
  char *dir = VYConcatStr(folder, "/tree");
  char *a = VYConcatFilePath(dir, "a.bin");
  char *b = VYConcatFilePath(dir, "b.bin");
  const char *parts[2];
  unsigned char bytes[4] = {0, 0, 0, 0};
  VYFileStream *s;
  parts[0] = a;
  parts[1] = b;
  VYMkdir(dir);
  VYCreateFixSizeFile(a, 5);
  VYCreateFixSizeFile(b, 7);
  check(VYGetFileSize(b) == 7, "VYGetFileSize");
  s = VYFileStreamOpen(parts, 2, "rb");
  check(s != NULL && s->totalSize == 12, "VYFileStreamOpen");
  if (s != NULL) {
    check(VYFileStreamSeek(s, 6, VY_SEEK_SET) == 0, "VYFileStreamSeek");
    check(VYFileStreamRead(bytes, 1, 3, s) == 3 && bytes[2] == 1 && bytes[3] == 0,
          "VYFileStreamRead");
    VYFileStreamClose(s);
  }
  VYDeleteDir(dir);
  check(VYIsFileOrDirExists(dir) == 0, "VYDeleteDir");
  VYCallStdFree(a);
  VYCallStdFree(b);
  VYCallStdFree(dir);
}

static void text_numbers_time(void) {
  int32_t count = -1, i;
  char **pieces = VYSplit(",a,,b,", ",", &count);
  char *postfix = VYGetFilePostfix("x.tar.gz");
  static const unsigned char digits[] = {0x12, 0x34};
  check(count == 2 && pieces != NULL && same(pieces[1], "b"), "VYSplit");
  check(same(postfix, ".gz"), "VYGetFilePostfix");
  check(VYCharArrayToInt(digits, 2) == 0x1234, "VYCharArrayToInt");
  check(VYStringToInt("12345678901", 11) == 12345678901LL, "VYStringToInt");
  check(VYDayOfWeek(1970, 1, 1) == 4, "VYDayOfWeek");
  for (i = 0; pieces != NULL && i < count; ++i) VYCallStdFree(pieces[i]);
  VYCallStdFree(pieces);
  VYCallStdFree(postfix);
}

int main(int argc, char **argv) {
  if (argc != 2) {
    printf("usage: static_host FOLDER\n");
    return 2;
  }
  frame_and_conversion();
  fs_and_stream(argv[1]);
  text_numbers_time();
  printf(g_failed == 0 ? "static host: every check passed\n" : "static host: checks failed\n");
  return g_failed;
}
