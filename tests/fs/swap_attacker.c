/* The attacker of the delete race test, a Linux program started by wine_fixture.sh. It waits
 * until something in one of the trees changes (the delete has begun: an entry went or was
 * renamed), then swaps each tree's folder "sub" with the link LINKS/lNN (NN the tree's index
 * among the arguments, from 00), which leads outside, with renameat2 and RENAME_EXCHANGE, round
 * after round, until the file STOP exists or LIMIT seconds have passed. With --follow it swaps
 * whatever entry the tree holds (a folder that the delete renamed too), not only "sub".
 *   swap_attacker [--follow] STOP LIMIT LINKS TREE...
 * It prints the number of swaps made. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

/* The name of the one entry the tree holds, or null. */
static const char *OnlyEntry(int dir, char *name, size_t capacity) {
  int copy = dup(dir);
  if (copy < 0) return NULL;
  DIR *listing = fdopendir(copy);
  if (listing == NULL) {
    close(copy);
    return NULL;
  }
  rewinddir(listing); /* the copy shares the offset that the last listing left at the end */
  const char *found = NULL;
  struct dirent *entry;
  while (found == NULL && (entry = readdir(listing)) != NULL) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    if (strlen(entry->d_name) >= capacity) continue;
    strcpy(name, entry->d_name);
    found = name;
  }
  closedir(listing);
  return found;
}

/* The change time of the tree and of its folder "sub", in nanoseconds. */
static long long Stamp(int dir) {
  struct stat st;
  long long stamp = 0;
  if (fstat(dir, &st) == 0) stamp += st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  if (fstatat(dir, "sub", &st, AT_SYMLINK_NOFOLLOW) == 0) {
    stamp += st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  }
  return stamp;
}

int main(int argc, char **argv) {
  int follow = 0;
  int first = 1;
  if (argc > 1 && strcmp(argv[1], "--follow") == 0) follow = first = 2;
  if (argc - first < 4) {
    fprintf(stderr, "usage: swap_attacker [--follow] STOP LIMIT LINKS TREE...\n");
    return 2;
  }
  const char *stop = argv[first];
  const double limit = atof(argv[first + 1]);
  const int links = open(argv[first + 2], O_RDONLY | O_DIRECTORY);
  const int count = argc - first - 3;
  int *trees = calloc((size_t)count, sizeof *trees);
  long long *stamps = calloc((size_t)count, sizeof *stamps);
  if (links < 0 || trees == NULL || stamps == NULL) return 1;
  for (int i = 0; i < count; ++i) {
    trees[i] = open(argv[first + 3 + i], O_RDONLY | O_DIRECTORY);
    if (trees[i] < 0) {
      perror(argv[first + 3 + i]);
      return 1;
    }
    stamps[i] = Stamp(trees[i]);
  }
  const double start = Now();
  struct stat st;
  for (int changed = 0; !changed;) {
    if (stat(stop, &st) == 0 || Now() - start > limit) {
      printf("no change seen: 0 swaps\n");
      return 0;
    }
    for (int i = 0; i < count && !changed; ++i) changed = Stamp(trees[i]) != stamps[i];
    if (!changed) usleep(20);
  }
  long swaps = 0;
  char name[256];
  char link[16];
  for (unsigned round = 0;; ++round) {
    if ((round & 63) == 0 && (stat(stop, &st) == 0 || Now() - start > limit)) break;
    for (int i = 0; i < count; ++i) {
      const char *entry = follow ? OnlyEntry(trees[i], name, sizeof name) : "sub";
      snprintf(link, sizeof link, "l%02d", i);
      if (entry != NULL &&
          syscall(SYS_renameat2, trees[i], entry, links, link, RENAME_EXCHANGE) == 0) {
        ++swaps;
      }
    }
  }
  printf("%ld swaps\n", swaps);
  return 0;
}
