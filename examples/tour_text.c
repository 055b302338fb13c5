/* Paths, strings and tokenisers: split a CSV line and a command line, join paths, show an
 * extension. */
#include <stdio.h>

#include "host.h"

void tour_text(void) {
  VY_RESOLVE(void, VYCallStdFree, release, (void *));
  VY_RESOLVE(char **, VYSplit, split, (const char *, const char *, int32_t *));
  VY_RESOLVE(int32_t, VYSplitForArgv, split_argv, (char *, char **, int32_t));
  VY_RESOLVE(char *, VYConcatFilePath, join_path, (const char *, const char *));
  VY_RESOLVE(char *, VYGetRunDirectory, directory_of, (const char *));
  VY_RESOLVE(char *, VYGetFilePostfix, extension_of, (const char *));
  VY_RESOLVE(void, VYToUpper, to_upper, (char *));

  printf("\n== Paths, strings and tokenisers\n");

  /* A CSV line: empty fields are dropped; release every piece, then the array. */
  const char *csv = "id,name,,city,";
  int32_t count = 0;
  char **fields = split(csv, ",", &count);
  printf("\"%s\" cut at \",\" gives %d pieces:", csv, (int)count);
  for (int32_t i = 0; i < count; ++i) {
    printf(" [%s]", fields[i]);
    release(fields[i]);
  }
  release(fields);
  printf("\n");

  /* A command line, split in place. The library prints its own trace lines to standard
   * output; flush ours first so that the two stay in order. */
  char line[] = "copy \"my file.txt\" backup ";
  char *args[8];
  printf("splitting the command line: copy \"my file.txt\" backup\n");
  fflush(stdout);
  int32_t argc = split_argv(line, args, 0);
  fflush(stdout);
  for (int32_t i = 0; i < argc; ++i) printf("  argv[%d] = [%s]\n", (int)i, args[i]);

  /* Paths: a slash goes in only after an inner slash of the first piece. */
  char *config = join_path("/etc/vy", "tool.conf");
  char *directory = directory_of("C:\\Program Files\\VY\\vy_host.exe");
  printf("join \"/etc/vy\" and \"tool.conf\": %s\n", config);
  printf("directory of C:\\Program Files\\VY\\vy_host.exe: %s\n", directory);
  release(config);
  release(directory);

  char *extension = extension_of("archive.tar.gz");
  if (extension != NULL) {
    to_upper(extension);
    printf("extension of archive.tar.gz, upper-cased: %s\n", extension);
  }
  release(extension);
}
