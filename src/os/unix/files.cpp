// Files on Linux: names go to the system as they are (narrow and UTF-8 alike), 64-bit
// positions, the Windows rule that a directory never opens as a file, and opens that never
// wait on a FIFO.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <limits>

#include "os/services.h"
#include "os/unix/peer_names.h"

namespace vy {
namespace os {
namespace {

// The runtime's own open, which waits on a FIFO until its other end is opened.
FILE *OpenWaiting(const char *path, const char *mode) {
  if (path == nullptr || mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  FILE *file = fopen(path, mode);
  if (file == nullptr) return nullptr;
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
    (void)fclose(file);  // opened for reading: nothing to lose
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

// The open(2) flags of an fopen mode, read as the C runtime reads it: 'r', 'w' or 'a', then
// up to six more characters, of which '+' asks for both directions, 'x' for a new file and
// 'e' for close-on-exec; the others are ignored here. False for a mode fopen refuses.
bool OpenFlags(const char *mode, int *flags) {
  int access = O_RDONLY;
  int extra = 0;
  switch (mode[0]) {
    case 'r':
      break;
    case 'w':
      access = O_WRONLY;
      extra = O_CREAT | O_TRUNC;
      break;
    case 'a':
      access = O_WRONLY;
      extra = O_CREAT | O_APPEND;
      break;
    default:
      return false;
  }
  for (int i = 1; i < 7 && mode[i] != '\0'; ++i) {
    if (mode[i] == '+') access = O_RDWR;
    if (mode[i] == 'x') extra |= O_EXCL;
    if (mode[i] == 'e') extra |= O_CLOEXEC;
  }
  *flags = access | extra;
  return true;
}

// The runtime's open without its wait: a FIFO's open waits for the other end (or, for
// writing with O_NONBLOCK, fails at once), and one that does not wait completes the open of
// a process waiting at the other end, which then reads an empty end of file or dies of
// SIGPIPE when the library closes. So a FIFO or a socket is refused by its name first, and
// the name is then opened non-blocking and checked again by its descriptor, for a name
// swapped in between: a directory, a FIFO and a socket are refused before anything is read
// or written. Regular files and devices keep the runtime's modes, and blocking reads and
// writes once open. The look at the descriptor also gives a regular file's size, left in
// *regular_size unless that is null (-1 for anything else).
FILE *OpenNoWait(const char *path, const char *mode, int64_t *regular_size) {
  int flags = 0;
  if (path == nullptr || mode == nullptr || !OpenFlags(mode, &flags)) {
    errno = EINVAL;
    return nullptr;
  }
  if (NamesAPeerEnd(path)) {
    errno = ENXIO;
    return nullptr;
  }
  const int fd = open(path, flags | O_NONBLOCK, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    error = ENXIO;
  } else if (fcntl(fd, F_SETFL, flags) != 0) {
    // F_SETFL sets only the status flags (O_APPEND, O_NONBLOCK and a few that no mode asks
    // for), so `flags` drops O_NONBLOCK and keeps the rest as the open set them.
    error = errno;
  }
  FILE *file = error == 0 ? fdopen(fd, mode) : nullptr;
  if (file == nullptr) {
    if (error == 0) error = errno;
    close(fd);
    errno = error;
  } else if (regular_size != nullptr) {
    *regular_size = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : -1;
  }
  return file;
}

}  // namespace

FILE *OpenNarrow(const char *path, const char *mode, int64_t *regular_size) {
  return OpenNoWait(path, mode, regular_size);
}

int Seek64(FILE *file, int64_t offset, int origin) {
  return fseeko(file, static_cast<off_t>(offset), origin) == 0 ? 0 : -1;
}

int64_t Tell64(FILE *file) { return static_cast<int64_t>(ftello(file)); }

FILE *OpenNarrowSharedWrite(const char *path) { return OpenNoWait(path, "wb", nullptr); }

int ReserveSpace(FILE *file, uint64_t size) {
  const int fd = fileno(file);
  struct stat st;
  if (size == 0) {
    // What the stream still holds goes out first, so that the length is the final one; a
    // truncation to the same length drops the blocks kept beyond it.
    // A failed flush (the disk that is full) still gives the room back.
    (void)fflush(file);
    if (fstat(fd, &st) != 0) return -1;
    return ftruncate(fd, st.st_size) == 0 ? 0 : -1;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  if (size > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return -1;
  // A file system allocates room it does not have until it runs out: a reservation the writes
  // could never fill would take every free block for nothing.
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      size > static_cast<uint64_t>(limit.rlim_cur)) {
    return -1;
  }
  struct statvfs fs;
  if (fstatvfs(fd, &fs) != 0) return -1;
  if (size / fs.f_frsize >= static_cast<uint64_t>(fs.f_bavail)) return -1;
  return fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0 ? 0 : -1;
}

FILE *OpenUtf8(const char *path, const char *mode) { return OpenWaiting(path, mode); }

FILE *OpenUtf8File(const char *path, const char *mode) { return OpenNoWait(path, mode, nullptr); }

int ExistsUtf8(const char *path) {
  if (path == nullptr) return -1;
  return access(path, F_OK) == 0 ? 0 : -1;
}

int MkdirUtf8(const char *path) {
  if (path == nullptr) return -1;
  return mkdir(path, 0777) == 0 ? 0 : -1;
}

}  // namespace os
}  // namespace vy
