/* File system: make a folder, fill a fixed-size file in it, measure it, delete the tree. */
#include <stdio.h>
#include <time.h>

#include "host.h"

void tour_fs(void) {
  VY_RESOLVE(void, VYMkdir, make_dir, (const char *));
  VY_RESOLVE(int32_t, VYIsFileOrDirExists, exists, (const char *));
  VY_RESOLVE(int32_t, VYIsFileExists, is_file, (const char *));
  VY_RESOLVE(int32_t, VYCreateFixSizeFile, fix_size, (const char *, uint64_t));
  VY_RESOLVE(int64_t, VYGetFileSize, file_size, (const char *));
  VY_RESOLVE(FILE *, VYfopen, open_file, (const char *, const char *));
  VY_RESOLVE(int32_t, VYDeleteDir, delete_tree, (const char *));

  /* A folder name in the current directory that nothing uses yet. */
  char dir[64];
  unsigned long stamp = (unsigned long)time(NULL);
  do {
    snprintf(dir, sizeof dir, "vy_tour_fs_%lu", stamp++);
  } while (exists(dir));

  printf("\n== File system\n");
  make_dir(dir);
  printf("made folder %s: exists %d, opens as a file %d\n", dir, (int)exists(dir),
         (int)is_file(dir));

  char data[96];
  snprintf(data, sizeof data, "%s/ones.bin", dir);
  fix_size(data, 100000);
  printf("%s: %lld bytes of 0x01\n", data, (long long)file_size(data));

  char note[96];
  snprintf(note, sizeof note, "%s/caf\xC3\xA9.txt", dir); /* a UTF-8 name */
  FILE *out = open_file(note, "w");
  if (out != NULL) {
    fputs("hello\n", out);
    fclose(out);
  }
  printf("%s: %lld bytes\n", note, (long long)file_size(note));

  delete_tree(dir);
  printf("deleted the tree: %s exists %d\n", dir, (int)exists(dir));
}
