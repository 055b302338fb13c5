// Recursive deletion on Linux.
//
// The walk works relative to open directory handles: every directory is opened with
// O_NOFOLLOW | O_DIRECTORY from the handle of its parent, and every entry is removed with
// unlinkat on that handle. A symbolic link is therefore removed as a link and never entered,
// and a directory that is swapped for a link while the walk runs cannot lead it anywhere
// outside the tree. The walk is iterative, with at most kMaxDepth directories open at once;
// anything deeper is left in place.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/path_names.h"
#include "os/os.h"
#include "os/unix/unix.h"

namespace vy {
namespace os {
namespace {

constexpr size_t kMaxDepth = 1024;
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One open directory of the walk and its name in its parent.
struct Level {
  DIR *dir;
  char name[NAME_MAX + 1];
};

// True when the directory open at `fd` is the process's root directory.
bool IsRootDirectory(int fd) {
  struct stat here;
  struct stat root;
  if (fstat(fd, &here) != 0 || stat("/", &root) != 0) return true;  // in doubt, refuse
  return here.st_dev == root.st_dev && here.st_ino == root.st_ino;
}

// A larger stack of levels holding the `used` levels of `levels`; null when the heap is
// exhausted (the old stack is then kept).
Level *Grow(Level *levels, size_t used, size_t *capacity) {
  const size_t wanted = *capacity * 2 < kMaxDepth ? *capacity * 2 : kMaxDepth;
  auto *grown = static_cast<Level *>(table().malloc(wanted * sizeof(Level)));
  if (grown == nullptr) return nullptr;
  memcpy(grown, levels, used * sizeof(Level));
  table().free(levels);
  *capacity = wanted;
  return grown;
}

// Removes everything inside the directory open at `top` and closes `top`. The directory
// itself stays.
void EmptyDirectory(int top) {
  size_t capacity = 16;
  auto *levels = static_cast<Level *>(table().malloc(capacity * sizeof(Level)));
  DIR *top_dir = levels != nullptr ? fdopendir(top) : nullptr;
  if (top_dir == nullptr) {
    close(top);
    table().free(levels);
    return;
  }
  levels[0].dir = top_dir;
  levels[0].name[0] = '\0';
  size_t depth = 1;
  while (depth > 0) {
    DIR *dir = levels[depth - 1].dir;
    const int fd = dirfd(dir);
    const struct dirent *entry = readdir(dir);
    if (entry == nullptr) {  // this directory is done: close it and remove it from its parent
      closedir(dir);
      --depth;
      if (depth > 0) unlinkat(dirfd(levels[depth - 1].dir), levels[depth].name, AT_REMOVEDIR);
      continue;
    }
    const char *name = entry->d_name;
    if (base::IsDotName(name)) continue;
    bool is_dir = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st;
      if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      is_dir = S_ISDIR(st.st_mode);
    }
    if (!is_dir) {
      // Files and links alike; EISDIR means it became a directory since it was listed.
      if (unlinkat(fd, name, 0) == 0 || errno != EISDIR) continue;
    }
    if (strlen(name) > NAME_MAX) continue;
    if (depth == capacity) {
      Level *grown = capacity < kMaxDepth ? Grow(levels, depth, &capacity) : nullptr;
      if (grown == nullptr) continue;  // too deep, or no memory: this subtree stays
      levels = grown;
    }
    const int child = openat(fd, name, kDirFlags);
    if (child < 0) {
      // Swapped for a link or a file since it was listed: remove that, without following.
      if (errno == ELOOP || errno == ENOTDIR) unlinkat(fd, name, 0);
      continue;
    }
    DIR *child_dir = fdopendir(child);
    if (child_dir == nullptr) {
      close(child);
      continue;
    }
    levels[depth].dir = child_dir;
    strcpy(levels[depth].name, name);
    ++depth;
  }
  table().free(levels);
}

// Deletes what `path` names (a writable copy, changed here); 0 on success.
int DeleteTreeNarrow(char *path) {
  size_t length = strlen(path);
  while (length > 1 && path[length - 1] == '/') path[--length] = '\0';
  if (length == 0 || strcmp(path, "/") == 0) return -1;  // the root

  int parent = AT_FDCWD;
  const char *leaf = path;
  char *slash = strrchr(path, '/');
  if (slash != nullptr) {
    leaf = slash + 1;
    if (slash == path) {
      parent = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
      *slash = '\0';
      parent = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (parent < 0) return -1;
  }
  int result = -1;
  struct stat st;
  if (base::IsDotName(leaf)) {
    // "." and ".." are never deleted, as rm refuses them.
  } else if (fstatat(parent, leaf, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    // nothing of that name
  } else if (!S_ISDIR(st.st_mode)) {
    result = unlinkat(parent, leaf, 0);  // a file, or a link (never its target)
  } else {
    const int dir = openat(parent, leaf, kDirFlags);
    if (dir < 0) {
      if (errno == ELOOP || errno == ENOTDIR) result = unlinkat(parent, leaf, 0);
    } else if (IsRootDirectory(dir)) {
      close(dir);  // "/" under another name: refused, nothing is deleted
    } else {
      EmptyDirectory(dir);
      result = unlinkat(parent, leaf, AT_REMOVEDIR);
    }
  }
  if (parent != AT_FDCWD) close(parent);
  return result == 0 ? 0 : -1;
}

}  // namespace

int DeleteTreeWide(const VYWChar *path) {
  char *narrow = Utf8Copy(path);
  if (narrow == nullptr) return -1;
  const int result = DeleteTreeNarrow(narrow);
  table().free(narrow);
  return result;
}

}  // namespace os
}  // namespace vy
