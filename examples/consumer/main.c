/* A host of the installed library: converts a text there and back. */
#include <stdio.h>
#include <string.h>

#include "VY_Tool.h"

int main(void) {
  int32_t length = 0;
  VYWChar *wide = VYUtf82Unicode("caf\xC3\xA9", &length);
  char *back = VYUnicode2Utf8(wide);
  const int ok = length == 4 && back != NULL && strcmp(back, "caf\xC3\xA9") == 0;
  VYCallStdFree(wide);
  VYCallStdFree(back);
  printf("consumer: %s\n", ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
