/* Frame and UTF-8/UTF-16 conversion. */
#include <stdio.h>

#include "host.h"

/* Returned texts belong to the caller and go back through VYCallStdFree. The way back to UTF-8
   takes no length, so it relies on the units being terminated. */
void tour_frame(void) {
  VY_RESOLVE(void, VYCallStdFree, release, (void *));
  VY_RESOLVE(int32_t, VYIsLittleEndian, little_endian, (void));
  VY_RESOLVE(char *, VYGetToolCopyright, copyright, (void));
  VY_RESOLVE(VYWChar *, VYUtf82Unicode, to_utf16, (const char *, int32_t *));
  VY_RESOLVE(char *, VYUnicode2Utf8, to_utf8, (const VYWChar *));

  char *notice = copyright();
  printf("\n== Frame\n%s\nlittle-endian: %d\n", notice ? notice : "(no memory)", little_endian());
  release(notice);

  int32_t length = 0;
  const char *text = "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80";
  /* Gives 7 units: four letters and the space take one each, the emoji a surrogate pair, D83D
     DE00. */
  VYWChar *units = to_utf16(text, &length);
  printf("\"%s\" is %d UTF-16 units:", text, (int)length);
  for (int32_t i = 0; i < length; ++i) printf(" %04X", (unsigned)units[i]);
  char *back = to_utf8(units);
  printf("\nand back: \"%s\"\n", back);
  release(back);
  release(units);
}
