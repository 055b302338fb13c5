/* The concatenated file stream: three files of 5, 0 and 7 bytes read as one stream of 12. */
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "host.h"

/* Writes `text` to a new file; 0 on failure. */
static int write_file(const char *path, const char *text) {
  FILE *file = fopen(path, "wb");
  if (file == NULL) return 0;
  const size_t length = strlen(text);
  const int ok = fwrite(text, 1, length, file) == length;
  /* fclose comes first in the test so that the file is closed even after a short write; its result
     also catches buffered bytes that could not be written out. */
  return fclose(file) == 0 && ok;
}

/* True when a file of that name can be opened (exists). */
static int exists(const char *path) {
  FILE *file = fopen(path, "rb");
  if (file == NULL) return 0;
  fclose(file);
  return 1;
}

/* Picks unused names, writes the parts, then opens, seeks, reads and closes the stream before the
   parts are removed. */
void tour_stream(void) {
  VY_RESOLVE(VYFileStream *, VYFileStreamOpen, open_stream,
             (const char *const *, int32_t, const char *));
  VY_RESOLVE(void, VYFileStreamClose, close_stream, (VYFileStream *));
  VY_RESOLVE(int32_t, VYFileStreamSeek, seek, (VYFileStream *, int64_t, int32_t));
  VY_RESOLVE(uint32_t, VYFileStreamRead, read_stream, (void *, uint32_t, uint32_t, VYFileStream *));
  VY_RESOLVE(int64_t, VYFileStreamTell, tell, (const VYFileStream *));
  VY_RESOLVE(int32_t, VYFileStreamEOF, at_end, (const VYFileStream *));

  printf("\n== Concatenated file stream\n");
  /* Three files in the current folder, under a prefix no other file uses. */
  const char *contents[3] = {"Hello", "", ", world"};
  char names[3][64];
  const char *paths[3];
  unsigned long stamp = (unsigned long)time(NULL);
  int attempt = 0;
  /* One taken name rejects the whole set, and the next attempt number changes all three names. */
  for (;; ++attempt) {
    int taken = 0;
    for (int i = 0; i < 3; ++i) {
      sprintf(names[i], "vy_tour_%lx_%d_part%d.bin", stamp, attempt, i);
      taken |= exists(names[i]);
    }
    if (!taken || attempt == 100) break;
  }
  int written = 1;
  for (int i = 0; i < 3; ++i) {
    paths[i] = names[i];
    /* write_file stands left of && so that later parts are still written after a failure. */
    written = write_file(names[i], contents[i]) && written;
  }

  VYFileStream *stream = written ? open_stream(paths, 3, "rb") : NULL;
  if (stream == NULL) {
    printf("cannot build the stream in the current folder\n");
  } else {
    printf("3 files of 5, 0 and 7 bytes: %d segments, %lld bytes\n", (int)stream->segmentCount,
           (long long)stream->totalSize);
    /* The first file covers positions 0 to 4 and the empty one none, so 6 falls at offset 1 of the
       third. */
    int32_t sought = seek(stream, 6, VY_SEEK_SET);
    printf("seek to 6 from the start: %d; segment %d, offset %lld, position %lld\n", (int)sought,
           (int)stream->segmentIndex, (long long)stream->segmentOffset, (long long)tell(stream));
    char buffer[100];
    /* With an element size of 1 the result counts bytes; 12 - 6 leaves 6 of the 100 asked for, "
       world". */
    uint32_t got = read_stream(buffer, 1, sizeof buffer, stream);
    /* The read adds no terminator, so the precision limits the print to the bytes received. */
    printf("read 100: %u bytes \"%.*s\"; position %lld, end of stream: %d\n", (unsigned)got,
           (int)got, buffer, (long long)tell(stream), (int)at_end(stream));
    close_stream(stream);
  }
  /* Runs after a failed build too, and after the close, because Windows may refuse to delete an
     open file. */
  for (int i = 0; i < 3; ++i) remove(names[i]);
}
