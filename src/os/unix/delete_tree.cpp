// Recursive deletion on Linux.
//
// The walk works relative to open directory handles: every directory is opened with
// O_NOFOLLOW | O_DIRECTORY from the handle of its parent, and every entry is removed with
// unlinkat on that handle. A symbolic link is therefore removed as a link and never entered,
// and a directory that is swapped for a link while the walk runs cannot lead it anywhere
// outside the tree.
//
// Mount points: a directory below the named one that is the root of another mount (another
// file system, or a bind mount of any directory) is left in place with all it holds, as a
// mounted folder is on Windows. Mount ids come from statx (Linux 5.8), else from
// name_to_handle_at (on file systems that give handles), else from /proc/self/fdinfo; an id
// of 0 is no id (some emulators and sandboxes report one). A directory whose mount no source
// tells, or whose parent's, cannot be shown to be on its parent's mount and is left in place
// too, even on the parent's device. The named directory itself may be a mount point: what it holds
// is on its own mount and is what the caller asked to delete, so it is emptied (still without
// entering the mounts below it), but its directory is not removed from its parent.
//
// Depth: the walk keeps the identity of every level (device, inode, mount) but at most
// kOpenLevels of them open, and fewer when the process runs out of descriptors. When it goes
// deeper it closes the oldest open level; when it comes back to a closed level it reopens it
// through ".." of the level it leaves, and goes on only if that is the same directory as
// before. Otherwise (the tree was moved under it) it stops and deletes nothing more.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "base/path_names.h"
#include "os/os.h"
#include "os/services.h"

namespace vy {
namespace os {
namespace {

// With the named directory's parent and one transient descriptor, the delete holds at most
// kOpenLevels + 2 descriptors.
constexpr size_t kOpenLevels = 32;
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool OutOfDescriptors() { return errno == EMFILE || errno == ENFILE; }

// True when the directory open at `fd` is the process's root directory.
bool IsRootDirectory(int fd) {
  struct stat here;
  struct stat root;
  if (fstat(fd, &here) != 0 || stat("/", &root) != 0) return true;  // in doubt, refuse
  return here.st_dev == root.st_dev && here.st_ino == root.st_ino;
}

// Which directory a descriptor holds, and its mount when a source tells it.
struct Identity {
  dev_t dev;
  ino_t ino;
  uint64_t mount;
  bool has_mount;
};

// The "mnt_id:" line of the descriptor's fdinfo: 0 and the id in *mount, or the errno of the
// open (EMFILE when there is no descriptor for it), or ENOENT when there is no such line.
int FdinfoMountId(int fd, uint64_t *mount) {
  char name[48];
  (void)snprintf(name, sizeof name, "/proc/self/fdinfo/%d", fd);  // 48 bytes hold any int
  const int info = open(name, O_RDONLY | O_CLOEXEC);
  if (info < 0) return errno;
  char text[512];
  const ssize_t got = read(info, text, sizeof text - 1);
  close(info);
  if (got <= 0) return ENOENT;
  text[got] = '\0';
  const char *line = text;
  while (strncmp(line, "mnt_id:", 7) != 0) {
    line = strchr(line, '\n');
    if (line == nullptr) return ENOENT;
    ++line;
  }
  const char *digit = line + 7;
  while (*digit == ' ' || *digit == '\t') ++digit;
  if (*digit < '0' || *digit > '9') return ENOENT;
  uint64_t value = 0;
  for (; *digit >= '0' && *digit <= '9'; ++digit) value = value * 10 + (*digit - '0');
  *mount = value;
  return 0;
}

// The mount id that name_to_handle_at gives with the handle of `fd` (no descriptor needed):
// true and the id in *mount, false when the file system gives no handle or the id is 0.
bool HandleMountId(int fd, uint64_t *mount) {
  alignas(struct file_handle) unsigned char room[sizeof(struct file_handle) + MAX_HANDLE_SZ];
  auto *handle = reinterpret_cast<struct file_handle *>(room);
  handle->handle_bytes = MAX_HANDLE_SZ;
  int id = 0;
  // A handle too large for the room still comes with the id.
  if (name_to_handle_at(fd, "", handle, &id, AT_EMPTY_PATH) != 0 && errno != EOVERFLOW) {
    return false;
  }
  if (id <= 0) return false;
  *mount = static_cast<uint64_t>(id);
  return true;
}

// Device and inode of `fd`, and its mount when statx gives one (not 0); false when even fstat
// fails.
bool StatIdentity(int fd, Identity *id) {
  struct statx stx;
  if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_MNT_ID, &stx) == 0 &&
      (stx.stx_mask & STATX_INO) != 0) {
    id->dev = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    id->ino = stx.stx_ino;
    id->has_mount = (stx.stx_mask & STATX_MNT_ID) != 0 && stx.stx_mnt_id != 0;
    id->mount = id->has_mount ? stx.stx_mnt_id : 0;
    if (!id->has_mount) id->has_mount = HandleMountId(fd, &id->mount);
    return true;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  id->dev = st.st_dev;
  id->ino = st.st_ino;
  id->mount = 0;
  id->has_mount = HandleMountId(fd, &id->mount);
  return true;
}

// The identity of `fd` outside the walk (no level to close for room).
bool Identify(int fd, Identity *id) {
  if (!StatIdentity(fd, id)) return false;
  if (!id->has_mount) id->has_mount = FdinfoMountId(fd, &id->mount) == 0 && id->mount != 0;
  return true;
}

bool SameDirectory(const Identity &a, const Identity &b) {
  return a.dev == b.dev && a.ino == b.ino && a.has_mount == b.has_mount && a.mount == b.mount;
}

// True when `child`, found in `parent`, is the root of another mount, or may be: on another
// device, or with a mount that differs from the parent's or is not known for both.
bool IsOtherMount(const Identity &child, const Identity &parent) {
  if (child.dev != parent.dev || !child.has_mount || !parent.has_mount) return true;
  return child.mount != parent.mount;
}

// One directory of the walk.
struct Level {
  DIR *dir;     // null while closed to save descriptors
  Identity id;  // what a reopened `dir` must be
  size_t name;  // offset of its name in the walk's names
  // Entries listed and left in place. A reopened listing starts afresh and (removals do not
  // reorder a listing) shows what was left first, so that many entries are passed over
  // (`skip`) before work goes on. Were the order to change, some entries would stay.
  size_t kept;
  size_t skip;
};

// Removes everything inside one directory. The stack of levels and the names along it live
// in blocks of the table's heap; when one cannot grow, the subtree that needed it stays.
class Walk {
 public:
  ~Walk() {
    for (size_t i = first_open_; i < depth_; ++i) closedir(levels_[i].dir);
    table().free(levels_);
    table().free(names_);
  }

  // Empties the directory open at `top` (which is `id`) and closes `top`. False when the walk
  // had to stop because a level could not be reopened as itself.
  bool Run(int top, const Identity &id) {
    levels_ = static_cast<Level *>(table().malloc(capacity_ * sizeof(Level)));
    names_ = static_cast<char *>(table().malloc(names_capacity_));
    DIR *top_dir = levels_ != nullptr && names_ != nullptr ? fdopendir(top) : nullptr;
    if (top_dir == nullptr) {
      close(top);
      return true;
    }
    levels_[0] = Level{top_dir, id, 0, 0, 0};
    depth_ = 1;
    while (depth_ > 0) {
      Level &level = levels_[depth_ - 1];
      const struct dirent *entry = readdir(level.dir);
      if (entry == nullptr) {
        if (!Leave()) return false;
        continue;
      }
      const char *name = entry->d_name;
      if (base::IsDotName(name)) continue;
      if (level.skip > 0) {
        --level.skip;
        continue;
      }
      if (!Remove(name, entry->d_type)) ++levels_[depth_ - 1].kept;  // Remove may move levels_
    }
    return true;
  }

 private:
  size_t OpenCount() const { return depth_ - first_open_; }

  // Closes the oldest open level, never the current one; false when there is none to close.
  bool CloseOldest() {
    if (depth_ == 0 || first_open_ + 1 >= depth_) return false;
    closedir(levels_[first_open_].dir);
    levels_[first_open_].dir = nullptr;
    ++first_open_;
    return true;
  }

  // Calls `open_fd` again after closing older levels while it fails for want of descriptors,
  // and keeps the budget at what the process could give.
  template <typename OpenFd>
  int OpenWithRoom(OpenFd open_fd) {
    int fd;
    while ((fd = open_fd()) < 0 && OutOfDescriptors() && CloseOldest()) {
      budget_ = OpenCount() + 1 > 2 ? OpenCount() + 1 : 2;
    }
    return fd;
  }

  bool IdentifyInWalk(int fd, Identity *id) {
    if (!StatIdentity(fd, id)) return false;
    if (!id->has_mount) {
      int error;
      while ((error = FdinfoMountId(fd, &id->mount)) == EMFILE || error == ENFILE) {
        if (!CloseOldest()) break;
      }
      id->has_mount = error == 0 && id->mount != 0;
    }
    return true;
  }

  // Removes the entry `name` of the current level; false when it stays. (An entry that someone
  // else removed meanwhile counts as removed, so that a reopened listing skips no other.)
  bool Remove(const char *name, unsigned char type) {
    const int fd = dirfd(levels_[depth_ - 1].dir);
    bool is_dir = type == DT_DIR;
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
      is_dir = S_ISDIR(st.st_mode);
    }
    if (!is_dir) {
      // Files and links alike; EISDIR means it became a directory since it was listed.
      if (unlinkat(fd, name, 0) == 0) return true;
      if (errno != EISDIR) return errno == ENOENT;  // gone already
    }
    return Enter(name);
  }

  // Opens the directory `name` of the current level as the next level; false when it stays
  // (another mount, no memory, no descriptor) or was a link that could not be removed.
  bool Enter(const char *name) {
    const size_t length = strlen(name) + 1;
    if (length > NAME_MAX + 1 || !Reserve(length)) return false;
    if (OpenCount() >= budget_) CloseOldest();
    const int parent = dirfd(levels_[depth_ - 1].dir);
    const int child = OpenWithRoom([&] { return openat(parent, name, kDirFlags); });
    if (child < 0) {
      if (errno == ENOENT) return true;
      // Swapped for a link or a file since it was listed: remove that, without following.
      return (errno == ELOOP || errno == ENOTDIR) && unlinkat(parent, name, 0) == 0;
    }
    Identity id;
    DIR *dir = nullptr;
    if (IdentifyInWalk(child, &id) && !IsOtherMount(id, levels_[depth_ - 1].id)) {
      dir = fdopendir(child);
    }
    if (dir == nullptr) {
      close(child);
      return false;
    }
    memcpy(names_ + names_used_, name, length);
    levels_[depth_] = Level{dir, id, names_used_, 0, 0};
    names_used_ += length;
    ++depth_;
    return true;  // counted as gone; Leave counts it as kept when its removal fails
  }

  // The current level is listed to its end: closes it and removes it from its parent, which
  // is reopened through ".." first when it was closed. False when the parent cannot be
  // reopened as itself.
  bool Leave() {
    Level &done = levels_[depth_ - 1];
    if (depth_ == 1) {
      closedir(done.dir);
      depth_ = 0;
      first_open_ = 0;
      return true;
    }
    Level &parent = levels_[depth_ - 2];
    if (parent.dir == nullptr) {
      const int fd = OpenWithRoom([&] { return openat(dirfd(done.dir), "..", kDirFlags); });
      if (fd < 0) return false;
      Identity id;
      DIR *dir = nullptr;
      if (IdentifyInWalk(fd, &id) && SameDirectory(id, parent.id)) dir = fdopendir(fd);
      if (dir == nullptr) {
        close(fd);
        return false;
      }
      parent.dir = dir;
      parent.skip = parent.kept;
      first_open_ = depth_ - 2;
    }
    closedir(done.dir);
    --depth_;
    if (unlinkat(dirfd(parent.dir), names_ + done.name, AT_REMOVEDIR) != 0 && errno != ENOENT) {
      ++parent.kept;
    }
    names_used_ = done.name;
    return true;
  }

  // Room for one more level and `length` more bytes of names.
  bool Reserve(size_t length) {
    if (depth_ == capacity_ && !GrowBlock(&levels_, sizeof(Level), depth_, &capacity_)) {
      return false;
    }
    while (names_capacity_ - names_used_ < length) {
      if (!GrowBlock(&names_, 1, names_used_, &names_capacity_)) return false;
    }
    return true;
  }

  // Doubles the block of `*capacity` items of `size` bytes, keeping the first `used`.
  template <typename T>
  static bool GrowBlock(T **block, size_t size, size_t used, size_t *capacity) {
    if (*capacity > SIZE_MAX / 2 / size) return false;
    const size_t wanted = *capacity * 2;
    auto *grown = static_cast<T *>(table().malloc(wanted * size));
    if (grown == nullptr) return false;
    memcpy(grown, *block, used * size);
    table().free(*block);
    *block = grown;
    *capacity = wanted;
    return true;
  }

  Level *levels_ = nullptr;
  size_t capacity_ = 16;
  size_t depth_ = 0;
  size_t first_open_ = 0;  // levels below it are closed
  size_t budget_ = kOpenLevels;
  char *names_ = nullptr;
  size_t names_capacity_ = 512;
  size_t names_used_ = 0;
};

// Copies `length` bytes of `text` and a terminator into `out`, of PATH_MAX bytes: the system
// takes no longer name. False when they do not fit.
bool CopyName(const char *text, size_t length, char (&out)[PATH_MAX]) {
  if (length >= sizeof out) return false;
  memcpy(out, text, length);
  out[length] = '\0';
  return true;
}

}  // namespace

// Deletes what `path` names, read in place (its parent and last component are copied to the
// stack, trailing slashes dropped); 0 on success.
int DeleteTreeUtf8(const char *path) {
  if (path == nullptr) return -1;
  size_t length = strlen(path);
  while (length > 1 && path[length - 1] == '/') --length;
  if (length == 0 || (length == 1 && path[0] == '/')) return -1;  // the root

  size_t start = length;  // of the last component
  while (start != 0 && path[start - 1] != '/') --start;
  char leaf[PATH_MAX];
  char parent_name[PATH_MAX];
  if (!CopyName(path + start, length - start, leaf)) return -1;
  if (start == 0) {
    CopyName(".", 1, parent_name);
  } else if (!CopyName(path, start == 1 ? 1 : start - 1, parent_name)) {  // "/" for "/x"
    return -1;
  }
  // O_PATH: the parent need not be readable to remove a name from it.
  const int parent = open(parent_name, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return -1;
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
    Identity id;
    Identity parent_id;
    if (dir < 0) {
      if (errno == ELOOP || errno == ENOTDIR) result = unlinkat(parent, leaf, 0);
    } else if (IsRootDirectory(dir) || !Identify(dir, &id)) {
      close(dir);  // "/" under another name (or unknown): refused, nothing is deleted
    } else {
      const bool mounted = !Identify(parent, &parent_id) || IsOtherMount(id, parent_id);
      if (Walk().Run(dir, id) && !mounted) result = unlinkat(parent, leaf, AT_REMOVEDIR);
    }
  }
  close(parent);
  return result == 0 ? 0 : -1;
}

}  // namespace os
}  // namespace vy
