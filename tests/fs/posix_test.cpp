// What needs a child process on Linux: an unprivileged user, a file-size limit, a changed
// root directory, a descriptor limit, a private mount namespace, and FIFOs that could hold a
// call for ever. Skipped with a reason on Windows.
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "fs_fixture.h"
#include "support/process.h"
#include "support/test_support.h"

#if !defined(_WIN32)
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>
#endif

#if !defined(_WIN32)
// While set, statx reports a mount id of 0 (its mask still naming STATX_MNT_ID), as some
// emulators and sandboxes do. This definition takes the place of the C library's for the
// library too (the program's own symbols come first).
static bool g_statx_mount_zero = false;

extern "C" int statx(int dirfd, const char *__restrict path, int flags, unsigned int mask,
                     struct statx *__restrict buffer) noexcept {
  const long result = syscall(SYS_statx, dirfd, path, flags, mask, buffer);
  if (result == 0 && g_statx_mount_zero) buffer->stx_mnt_id = 0;
  return result == 0 ? 0 : -1;
}
#endif

namespace vytest {
namespace {

using vytest::ReadFile;
using vytest::WriteFile;

#if !defined(_WIN32)

constexpr int kChildSkip = 77;

// Gives up root for the user nobody; false when that is not possible.
bool BecomeNobody() {
  const struct passwd *nobody = getpwnam("nobody");
  if (nobody == nullptr || nobody->pw_uid == 0) return false;
  return setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0 && geteuid() != 0;
}

TEST_F(FsTest, UnreadableFileExistsButIsNoReadableFile) {
  const std::string name = Path("secret");
  ASSERT_TRUE(WriteFile(name, "hidden"));
  ASSERT_EQ(0, chmod(name.c_str(), 0));
  ASSERT_EQ(0, chmod(dir_.path().c_str(), 0755));
  const ChildResult child = RunInChild([&] {
    if (!BecomeNobody()) return kChildSkip;
    int failures = 0;
    if (VYIsFileOrDirExists(name.c_str()) != 1) failures |= 1;
    if (VYIsFileExists(name.c_str()) != 0) failures |= 2;
    if (VYGetFileSize(name.c_str()) != 0) failures |= 4;
    if (VYfopen(name.c_str(), "rb") != nullptr) failures |= 8;
    return failures;
  });
  if (child.Exited(kChildSkip)) GTEST_SKIP() << "cannot run a child process as the user nobody";
  EXPECT_TRUE(child.Passed()) << child << "; bits: 1 exists, 2 is-file, 4 size, 8 fopen";
}

TEST_F(FsTest, FixSizeFileStopsAtTheFirstFailedWrite) {
  const std::string name = Path("limited");
  const rlim_t limit = 1000003;  // not a multiple of any block size
  const ChildResult child = RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit cap = {limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &cap) != 0) return kChildSkip;
    // 2^50 bytes: a writer that went on after the failure would not end.
    return VYCreateFixSizeFile(name.c_str(), uint64_t{1} << 50) == 0 ? 0 : 1;
  });
  if (child.Exited(kChildSkip)) GTEST_SKIP() << "setrlimit(RLIMIT_FSIZE) refused";
  ASSERT_TRUE(child.Passed()) << child;
  EXPECT_EQ(std::string(limit, '\x01'), ReadFile(name));
}

// The root refusal, tested where it cannot cost anything: the child first makes a fresh
// folder its root directory, so even a broken refusal could only empty that folder.
TEST_F(FsTest, DeleteDirRefusesTheRoot) {
  const std::string jail = Path("jail");
  ASSERT_TRUE(MakeDirs(jail + "/sub"));
  ASSERT_TRUE(WriteFile(jail + "/canary", "alive"));
  ASSERT_TRUE(WriteFile(jail + "/sub/canary", "alive"));
  const ChildResult child = RunInChild([&] {
    if (chdir(dir_.path().c_str()) != 0) return kChildSkip;
    if (chroot("jail") != 0) return kChildSkip;  // from here on "/" is the jail
    // By name, and by a relative name for the same directory (the current directory stays
    // outside the new root, so "jail" names the root itself).
    for (const char *root : {"/", "//", "/.", "/..", "/./", "/sub/..", "jail", "jail/"}) {
      VYDeleteDir(root);
    }
    return 0;
  });
  if (child.Exited(kChildSkip)) GTEST_SKIP() << "cannot change the root directory (not root?)";
  ASSERT_TRUE(child.Passed()) << child;
  EXPECT_EQ("alive", ReadFile(jail + "/canary"));
  EXPECT_EQ("alive", ReadFile(jail + "/sub/canary"));
}

// A FIFO without the other end holds an open until that end appears. Only VYfopen waits, as
// its caller asked for a stream; every other export answers at once and takes a FIFO for no
// file, whichever end is open elsewhere. Each call runs in a child under a time limit (far
// above what the calls take), so a wait shows as a failure.
constexpr unsigned kFifoLimit = 30;

TEST_F(FsTest, FifoIsNoFileAndOnlyVYfopenWaits) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const char *name = fifo.c_str();
  const struct {
    const char *call;
    std::function<bool()> answers;
  } calls[] = {
      {"VYGetFileSize", [=] { return VYGetFileSize(name) == 0; }},
      {"VYGetFileSize2", [=] { return VYGetFileSize2(name) == 0; }},
      {"VYIsFileExists", [=] { return VYIsFileExists(name) == 0; }},
      {"VYIsFileOrDirExists", [=] { return VYIsFileOrDirExists(name) == 1; }},
      {"VYFileStreamOpen",
       [=] {
         VYFileStream *stream = VYFileStreamOpen(&name, 1, "rb");
         VYFileStreamClose(stream);
         return stream == nullptr;
       }},
      {"VYCreateFixSizeFile", [=] { return VYCreateFixSizeFile(name, 10) == 0; }},
  };
  // With a reader a write open would not wait, with a writer a read open would not.
  const struct {
    const char *peer;
    int flags;
  } peers[] = {{"no other end", -1},
               {"a reader", O_RDONLY | O_NONBLOCK},
               {"a reader and a writer", O_RDWR | O_NONBLOCK}};
  for (const auto &peer : peers) {
    const int end = peer.flags < 0 ? -1 : open(name, peer.flags);
    ASSERT_TRUE(peer.flags < 0 || end >= 0) << peer.peer;
    for (const auto &call : calls) {
      SCOPED_TRACE(std::string(call.call) + " with " + peer.peer);
      const ChildResult child = RunInChild([&] { return call.answers() ? 0 : 1; }, kFifoLimit);
      EXPECT_TRUE(child.Passed()) << child << " (1: a wrong answer)";
      // Nothing went into the FIFO (a read finds no writer, or no data), and it is still one.
      char byte = 0;
      if (end >= 0) {
        EXPECT_GT(1, read(end, &byte, 1));
      }
      struct stat st;
      EXPECT_TRUE(lstat(name, &st) == 0 && S_ISFIFO(st.st_mode));
    }
    if (end >= 0) close(end);
  }
}

// True once the process waits in the open of a FIFO for its other end (its wait channel, or
// else its system call, in /proc); false when that does not show within `seconds`.
bool WaitsForAPartner(pid_t pid, unsigned seconds) {
  const std::string proc = "/proc/" + std::to_string(pid);
  for (unsigned tries = 0; tries < seconds * 1000; ++tries) {
    const std::string wchan = ReadFile(proc + "/wchan");
    if (wchan == "wait_for_partner" || wchan == "fifo_open") return true;
    usleep(1000);
  }
  return false;
}

// A process already waiting at one end of a FIFO (a writer in `echo data > fifo`, or a reader)
// stays waiting through every export but VYfopen: none of them opens the other end, so the
// writer is not woken only to die of SIGPIPE, nor the reader handed an empty end of file.
// Afterwards the test opens the other end and the data passes whole.
TEST_F(FsTest, ProcessWaitingAtAFifoStaysWaitingThroughEveryExport) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const char *name = fifo.c_str();
  const std::string message = "data";
  const struct {
    const char *call;
    std::function<void()> run;
  } calls[] = {
      {"VYGetFileSize", [=] { VYGetFileSize(name); }},
      {"VYGetFileSize2", [=] { VYGetFileSize2(name); }},
      {"VYIsFileExists", [=] { VYIsFileExists(name); }},
      {"VYIsFileOrDirExists", [=] { VYIsFileOrDirExists(name); }},
      {"VYFileStreamOpen", [=] { VYFileStreamClose(VYFileStreamOpen(&name, 1, "rb")); }},
      {"VYFileStreamOpen for writing",
       [=] { VYFileStreamClose(VYFileStreamOpen(&name, 1, "wb")); }},
      {"VYCreateFixSizeFile", [=] { VYCreateFixSizeFile(name, 10); }},
      {"VYMkdir", [=] { VYMkdir(name); }},
  };
  for (const bool writer : {true, false}) {
    SCOPED_TRACE(writer ? "a waiting writer" : "a waiting reader");
    const ChildProcess peer = StartChild(
        [&] {
          signal(SIGPIPE, SIG_DFL);
          const int end = open(name, writer ? O_WRONLY : O_RDONLY);
          if (end < 0) return 1;
          if (writer) {
            const bool wrote =
                write(end, message.data(), message.size()) == static_cast<ssize_t>(message.size());
            return wrote ? 0 : 2;
          }
          char buffer[64];
          std::string got;
          ssize_t n = 0;
          while ((n = read(end, buffer, sizeof buffer)) > 0) got.append(buffer, n);
          return got == message ? 0 : 3;
        },
        kFifoLimit);
    ASSERT_GT(peer.pid, 0);
    if (!WaitsForAPartner(peer.pid, 10)) {
      kill(peer.pid, SIGKILL);
      WaitChild(peer);
      GTEST_SKIP() << "/proc does not show the peer waiting in the FIFO's open";
    }
    for (const auto &call : calls) {
      SCOPED_TRACE(call.call);
      const ChildResult child = RunInChild(
          [&] {
            call.run();
            return 0;
          },
          kFifoLimit);
      EXPECT_TRUE(child.Passed()) << child;
      EXPECT_TRUE(WaitsForAPartner(peer.pid, 1)) << "the peer was woken";
    }
    // The other end at last (an open that cannot wait: a write open fails at once when the
    // reader is gone): the data passes whole.
    const int end = open(name, (writer ? O_RDONLY : O_WRONLY) | O_NONBLOCK);
    if (end < 0) kill(peer.pid, SIGKILL);
    ASSERT_GE(end, 0) << "the reader is gone";
    if (writer) fcntl(end, F_SETFL, 0);  // reads wait for the writer's data
    if (writer) {
      char buffer[64];
      std::string got;
      ssize_t n = 0;
      while ((n = read(end, buffer, sizeof buffer)) > 0) got.append(buffer, n);
      EXPECT_EQ(message, got);
    } else {
      EXPECT_EQ(static_cast<ssize_t>(message.size()), write(end, message.data(), message.size()));
    }
    close(end);
    const ChildResult result = WaitChild(peer);
    EXPECT_TRUE(result.Passed()) << result << " (1: its open failed, 2: its write, 3: its read)";
  }
}

TEST_F(FsTest, VYfopenOnAFifoWaitsForTheWriter) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const std::string message = "through the fifo";
  // The reader's VYfopen returns once the writer has opened its end, and then reads all of
  // what it wrote; the writer's open waits in turn for the reader's.
  const ChildProcess reader = StartChild(
      [&] {
        FILE *file = VYfopen(fifo.c_str(), "r");
        if (file == nullptr) return 1;
        char buffer[64];
        const size_t got = fread(buffer, 1, sizeof buffer, file);
        fclose(file);
        return std::string(buffer, got) == message ? 0 : 2;
      },
      kFifoLimit);
  const ChildProcess writer = StartChild(
      [&] {
        const int end = open(fifo.c_str(), O_WRONLY);
        if (end < 0) return 1;
        const bool wrote =
            write(end, message.data(), message.size()) == static_cast<ssize_t>(message.size());
        close(end);
        return wrote ? 0 : 2;
      },
      kFifoLimit);
  const ChildResult read = WaitChild(reader);
  const ChildResult written = WaitChild(writer);
  EXPECT_TRUE(read.Passed()) << read << " (1: refused, 2: read something else)";
  EXPECT_TRUE(written.Passed()) << written << " (timed out: no reader opened the FIFO)";
}

// A terminal whose reader is slower than the writer: the file of VYCreateFixSizeFile blocks
// in its writes as a plain open's would (the no-wait open leaves no O_NONBLOCK behind), so
// every byte arrives. The reader starts only once the writer waits, or has given up.
TEST_F(FsTest, FixSizeFileWaitsForASlowTerminal) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    if (master >= 0) close(master);
    GTEST_SKIP() << "no pseudo-terminal";
  }
  struct termios raw;
  ASSERT_EQ(0, tcgetattr(master, &raw));
  cfmakeraw(&raw);
  ASSERT_EQ(0, tcsetattr(master, TCSANOW, &raw));
  const std::string terminal = ptsname(master);
  constexpr uint64_t kBytes = 300000;
  const ChildProcess writer = StartChild(
      [&] {
        close(master);
        return VYCreateFixSizeFile(terminal.c_str(), kBytes);
      },
      kFifoLimit);
  ASSERT_GT(writer.pid, 0);
  const std::string proc = "/proc/" + std::to_string(writer.pid);
  for (int tries = 0; tries < 10000; ++tries) {  // until it waits in a write, or is gone
    const std::string stat = ReadFile(proc + "/stat");
    const size_t state = stat.rfind(") ");
    if (state == std::string::npos || stat[state + 2] == 'S' || stat[state + 2] == 'Z') break;
    usleep(1000);
  }
  uint64_t got = 0;
  char buffer[4096];
  for (;;) {
    struct pollfd ready = {master, POLLIN, 0};
    if (poll(&ready, 1, 5000) <= 0) break;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO: the writer closed its end
    got += static_cast<uint64_t>(n);
  }
  close(master);
  const ChildResult result = WaitChild(writer);
  EXPECT_TRUE(result.Passed()) << result;
  EXPECT_EQ(kBytes, got);
}

// Below `root`, a chain of `levels` directories named "d", made relative to the previous one so
// that no name gets long. Every 100th level also holds a file and the folders "a" and "z" (made
// before and after "d", so that in any listing order one of them is still to be done when the
// walk comes back from the depth).
bool MakeChain(const std::string &root, size_t levels) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (size_t level = 0; fd >= 0 && level < levels; ++level) {
    bool ok = true;
    if (level % 100 == 0) {
      ok = mkdirat(fd, "a", 0755) == 0 && mkdirat(fd, "a/in", 0755) == 0;
      const int file = openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ok = ok && file >= 0 && write(file, "x", 1) == 1;
      if (file >= 0) close(file);
    }
    ok = ok && mkdirat(fd, "d", 0755) == 0;
    if (level % 100 == 0) ok = ok && mkdirat(fd, "z", 0755) == 0;
    const int next = ok ? openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    close(fd);
    fd = next;
  }
  if (fd < 0) return false;
  close(fd);
  return true;
}

// The number of descriptor slots of this process's table (FDSize in /proc/self/status). The
// table only ever grows, past 64 slots when a descriptor number of 64 or more was handed out.
int DescriptorSlots() {
  FILE *status = fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  int slots = -1;
  while (slots < 0 && fgets(line, sizeof line, status) != nullptr) {
    if (strncmp(line, "FDSize:", 7) == 0) slots = atoi(line + 7);
  }
  fclose(status);
  return slots;
}

// A chain of any depth goes completely, within a few free descriptors, and the walk never holds
// more than 64: in a process whose descriptor table has 64 slots, it never grows.
TEST_F(FsTest, DeleteDirRemovesChainsOfAnyDepthWithFewDescriptors) {
  struct ChainCase {
    size_t levels;
    int free_descriptors;
    bool statx_mount_zero;  // the walk then asks another source, with no descriptor to spare
  };
  // With 2 free descriptors (the parent's and the named folder's) no folder below can be
  // entered: the walk keeps them, and must not give up the level it still lists.
  const ChainCase cases[] = {
      {100000, 64, false}, {300, 40, false}, {300, 3, false}, {300, 3, true}, {1, 2, false}};
  constexpr int kTableGrew = 20;
  constexpr int kTableUnseen = 21;
  for (const ChainCase &c : cases) {
    const std::string root = Path("chain" + std::to_string(c.levels));
    ASSERT_TRUE(MakeDirs(root));
    ASSERT_TRUE(MakeChain(root, c.levels));
    // The child closes what it inherited, so that the table of the grandchild it starts holds
    // 64 slots (unless valgrind keeps its own descriptors up there).
    const ChildResult child = RunInChild([&] {
      close_range(3, ~0U, 0);
      return RunInChild([&] {
               struct rlimit limit;
               if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 2;
               limit.rlim_cur = static_cast<rlim_t>(3 + c.free_descriptors);
               if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 3;
               g_statx_mount_zero = c.statx_mount_zero;
               const int slots = DescriptorSlots();
               if (VYDeleteDir(root.c_str()) != 0) return 4;
               if (slots != 64) return kTableUnseen;
               return DescriptorSlots() == 64 ? 0 : kTableGrew;
             })
          .ShellStatus();
    });
    const std::string shown = std::to_string(c.levels) + " levels, " +
                              std::to_string(c.free_descriptors) + " free descriptors" +
                              (c.statx_mount_zero ? ", statx mount ids 0" : "");
    if (child.Exited(kTableUnseen)) {
      printf("note: the descriptor table was larger than 64 slots already (%s)\n", shown.c_str());
      fflush(stdout);  // before the next child inherits the buffer
    } else if (child.Exited(kTableGrew)) {
      ADD_FAILURE() << shown << ": more than 64 descriptors open at once";
    } else {
      EXPECT_TRUE(child.Passed()) << child << ", " << shown << " (the exit code names the step)";
    }
    if (c.free_descriptors == 2) {
      EXPECT_FALSE(Exists(root + "/f")) << shown;
      EXPECT_TRUE(IsDir(root + "/a/in") && IsDir(root + "/d")) << shown;
      continue;
    }
    EXPECT_FALSE(Exists(root)) << shown;
    if (Exists(root)) system(("rm -rf '" + root + "'").c_str());  // beyond remove_all's reach
  }
}

// All paths below `root`, relative to it.
std::set<std::string> Listing(const std::string &root) {
  std::set<std::string> paths;
  std::error_code error;
  for (auto it = stdfs::recursive_directory_iterator(P(root), error);
       !error && it != stdfs::recursive_directory_iterator(); it.increment(error)) {
    paths.insert(it->path().lexically_relative(P(root)).generic_string());
  }
  return paths;
}

// Makes this process's mount table private to it (a new user namespace as well when it is not
// root); "" on success, or why not.
std::string PrivateMounts() {
  if (unshare(CLONE_NEWNS) != 0) {
    const std::string uid_map = "0 " + std::to_string(getuid()) + " 1";
    const std::string gid_map = "0 " + std::to_string(getgid()) + " 1";
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return std::string("unshare(CLONE_NEWUSER | CLONE_NEWNS): ") + strerror(errno);
    }
    if (!WriteFile("/proc/self/setgroups", "deny") || !WriteFile("/proc/self/uid_map", uid_map) ||
        !WriteFile("/proc/self/gid_map", gid_map)) {
      return "cannot map the user into the new user namespace";
    }
  }
  if (mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("mount --make-rprivate /: ") + strerror(errno);
  }
  return "";
}

std::string MountTmpfs(const std::string &at) {
  if (mount("vytest", at.c_str(), "tmpfs", 0, "size=1m") == 0) return "";
  return "mount -t tmpfs " + at + ": " + strerror(errno);
}

std::string BindMount(const std::string &from, const std::string &at) {
  if (mount(from.c_str(), at.c_str(), "none", MS_BIND, nullptr) == 0) return "";
  return "mount --bind " + from + " " + at + ": " + strerror(errno);
}

// True when the file system of `path` gives handles (and with them mount ids).
bool GivesHandles(const std::string &path) {
  alignas(struct file_handle) unsigned char room[sizeof(struct file_handle) + MAX_HANDLE_SZ];
  auto *handle = reinterpret_cast<struct file_handle *>(room);
  handle->handle_bytes = MAX_HANDLE_SZ;
  int id = 0;
  return name_to_handle_at(AT_FDCWD, path.c_str(), handle, &id, 0) == 0 || errno == EOVERFLOW;
}

// Makes statx, and name_to_handle_at when `handles` is set, fail with ENOSYS in this process,
// as on kernels before 4.11 or under a sandbox's filter; "" or why not.
std::string RefuseCalls(bool handles) {
  const uint32_t second = handles ? SYS_name_to_handle_at : SYS_statx;
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_statx, 1, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, second, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {sizeof filter / sizeof filter[0], filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0) {
    return "";
  }
  return std::string("seccomp: ") + strerror(errno);
}

// Where the walk may find mount ids, as a test leaves them to it.
struct MountIdSources {
  const char *shown;
  bool statx_mount_zero, refuse_statx, refuse_handles, hide_proc;
};

// In a private mount namespace: a tmpfs and bind mounts of folders outside the tree (same
// device, another mount) inside it, at the top and 40 levels down beside chains deeper than the
// walk keeps open, stay with their content; everything else goes. A named directory that is a
// mount itself is emptied, except for the mount inside it, and stays. The mount ids come from
// the sources given (a test each, so that one an emulator or sandbox lacks skips alone); with
// none, no directory below the named one can be shown to be on its mount, and every one stays
// with its content. `base` is a fresh folder.
void CheckDeleteDirLeavesMounts(const std::string &base, const MountIdSources &sources) {
  std::string deep = "k";
  for (int level = 1; level < 40; ++level) deep += "/k";
  std::set<std::string> kept_in_tree = {"fs",   "fs/canary",  "fs/sub", "fs/sub/canary",
                                        "bind", "bind/canary"};
  for (std::string prefix = deep;; prefix.erase(prefix.rfind('/'))) {
    kept_in_tree.insert(prefix);
    if (prefix.find('/') == std::string::npos) break;
  }
  for (const char *kept : {"/fs", "/fs/canary", "/bind", "/bind/canary"}) {
    kept_in_tree.insert(deep + kept);
  }
  const std::set<std::string> kept_in_named = {"inner", "inner/canary"};

  const bool none = sources.refuse_handles && sources.hide_proc;
  ASSERT_TRUE(MakeDirs(base));
  if (sources.hide_proc && !sources.refuse_handles && !GivesHandles(base)) {
    GTEST_SKIP() << "the file system of " << base << " gives no handles";
  }
  const std::string tree = base + "/tree";
  const std::string named = base + "/named";
  const std::string outside1 = base + "/outside1";
  const std::string outside2 = base + "/outside2";
  ASSERT_TRUE(MakeDirs(tree + "/fs") && MakeDirs(tree + "/bind") && MakeDirs(tree + "/gone/x"));
  ASSERT_TRUE(MakeDirs(tree + "/" + deep + "/fs") && MakeDirs(tree + "/" + deep + "/bind"));
  ASSERT_TRUE(MakeDirs(named) && MakeDirs(outside1) && MakeDirs(outside2));
  ASSERT_TRUE(WriteFile(outside1 + "/canary", "one") && WriteFile(outside2 + "/canary", "2"));
  ASSERT_TRUE(WriteFile(tree + "/top", "t") && WriteFile(tree + "/gone/x/file", "g"));
  for (const char *chain : {"c1", "c2", "c3", "c4"}) {
    const std::string root = tree + "/" + deep + "/" + chain;
    ASSERT_TRUE(MakeDirs(root) && MakeChain(root, 40));
    ASSERT_TRUE(WriteFile(tree + "/" + deep + "/file-" + chain, "f"));
  }

  const std::string why_file = base + "/why";
  const ChildResult child = RunInChild([&] {
    std::string why = PrivateMounts();
    for (const auto &[from, at] : {std::pair<std::string, std::string>{"", tree + "/fs"},
                                   {"", tree + "/" + deep + "/fs"},
                                   {"", named},
                                   {outside1, tree + "/bind"},
                                   {outside2, tree + "/" + deep + "/bind"}}) {
      if (why.empty()) why = from.empty() ? MountTmpfs(at) : BindMount(from, at);
    }
    if (why.empty()) {
      const bool made = MakeDirs(named + "/inner") && MakeDirs(named + "/sub/deeper") &&
                        WriteFile(named + "/sub/deeper/file", "n") &&
                        WriteFile(named + "/top", "n");
      why = made ? MountTmpfs(named + "/inner") : "cannot fill the mounted folder";
    }
    if (why.empty() && !(MakeDirs(tree + "/fs/sub") && WriteFile(tree + "/fs/canary", "fs") &&
                         WriteFile(tree + "/fs/sub/canary", "fs") &&
                         WriteFile(tree + "/" + deep + "/fs/canary", "deep") &&
                         WriteFile(named + "/inner/canary", "inner"))) {
      why = "cannot fill the mounts";
    }
    if (!why.empty()) why = "no private mount namespace with the mounts: " + why;
    // With no source, what stays is all but the named folders' own files.
    std::set<std::string> all_in_tree = Listing(tree), all_in_named = Listing(named);
    all_in_tree.erase("top");
    all_in_named.erase("top");
    if (why.empty() && sources.hide_proc && mount("vytest", "/proc", "tmpfs", 0, "size=16k") != 0) {
      why = std::string("mount -t tmpfs /proc: ") + strerror(errno);
    }
    if (why.empty() && sources.refuse_statx) {
      why = RefuseCalls(sources.refuse_handles);
      if (!why.empty()) why = "the calls cannot be refused to this process (" + why + ")";
    }
    if (!why.empty()) {
      WriteFile(why_file, why);
      return kChildSkip;
    }
    g_statx_mount_zero = sources.statx_mount_zero;
    VYDeleteDir(tree.c_str());
    VYDeleteDir(named.c_str());
    int failures = 0;
    if (Listing(tree) != (none ? all_in_tree : kept_in_tree)) failures |= 1;
    if (!IsDir(named) || Listing(named) != (none ? all_in_named : kept_in_named)) failures |= 2;
    if (ReadFile(tree + "/fs/sub/canary") != "fs" || ReadFile(tree + "/bind/canary") != "one" ||
        ReadFile(tree + "/" + deep + "/fs/canary") != "deep" ||
        ReadFile(tree + "/" + deep + "/bind/canary") != "2" ||
        ReadFile(named + "/inner/canary") != "inner") {
      failures |= 4;
    }
    return failures;
  });
  if (child.Exited(kChildSkip)) {
    GTEST_SKIP() << ReadFile(why_file);
  }
  const char *shown = sources.shown;
  EXPECT_TRUE(child.Passed()) << child << ", " << shown
                              << "; bits: 1 the tree, 2 the mounted folder, 4 the canaries";
  EXPECT_EQ("one", ReadFile(outside1 + "/canary")) << shown;
  EXPECT_EQ("2", ReadFile(outside2 + "/canary")) << shown;
}

TEST_F(FsTest, DeleteDirLeavesMountsInPlace) {
  CheckDeleteDirLeavesMounts(Path("statx"), {"mount ids from statx", false, false, false, false});
}

TEST_F(FsTest, DeleteDirLeavesMountsInPlaceWhenStatxGivesMountIdZero) {
  CheckDeleteDirLeavesMounts(Path("statx-zero"),
                             {"statx giving mount id 0", true, false, false, false});
}

TEST_F(FsTest, DeleteDirLeavesMountsInPlaceWithIdsFromHandles) {
  CheckDeleteDirLeavesMounts(
      Path("handles"), {"statx refused, /proc hidden: ids from handles", false, true, false, true});
}

TEST_F(FsTest, DeleteDirLeavesMountsInPlaceWithIdsFromProc) {
  CheckDeleteDirLeavesMounts(
      Path("proc"), {"statx and handles refused: ids from /proc", false, true, true, false});
}

TEST_F(FsTest, DeleteDirKeepsEveryFolderWithoutMountIds) {
  CheckDeleteDirLeavesMounts(Path("none"), {"no source of mount ids", false, true, true, true});
}

// Folders right below the root, in a child whose root is a fresh tmpfs (root inode 1) in a
// private mount namespace: "/victim" goes whole (its parent is "/", not itself), and "/other",
// another tmpfs with the same root inode as "/", is emptied as a mount (only the device and
// inode together tell a root); "/" keeps everything else.
TEST_F(FsTest, DeleteDirBelowTheRoot) {
  const std::string jail = Path("jail");
  ASSERT_TRUE(MakeDirs(jail));
  const ChildResult child = RunInChild([&] {
    std::string why = PrivateMounts();
    if (why.empty()) why = MountTmpfs(jail);
    if (why.empty() && (chdir(jail.c_str()) != 0 || chroot(".") != 0)) why = "cannot chroot";
    if (why.empty() &&
        !(MakeDirs("/victim/victim") && WriteFile("/victim/victim/canary", "v") &&
          WriteFile("/victim/file", "v") && WriteFile("/keep", "k") && MakeDirs("/other"))) {
      why = "cannot fill the new root";
    }
    if (why.empty()) why = MountTmpfs("/other");
    if (why.empty() && !WriteFile("/other/canary", "o")) why = "cannot fill /other";
    if (!why.empty()) {
      // The parent's folder is out of reach after the chroot: the reason goes to stdout.
      printf("%s\n", why.c_str());
      fflush(stdout);
      return kChildSkip;
    }
    VYDeleteDir("/victim");
    VYDeleteDir("/other");
    int failures = 0;
    if (Exists("/victim")) failures |= 1;
    if (!IsDir("/other") || Exists("/other/canary")) failures |= 2;
    if (ReadFile("/keep") != "k") failures |= 4;
    return failures;
  });
  if (child.Exited(kChildSkip)) GTEST_SKIP() << "no private mount namespace or chroot";
  EXPECT_TRUE(child.Passed()) << child << "; bits: 1 /victim, 2 /other, 4 the root";
}

#else

TEST(FsPosix, ChildProcessCases) {
  GTEST_SKIP() << "an unreadable file, a file-size limit, a changed root, a descriptor limit, "
                  "mounts and FIFOs need fork, setuid, setrlimit, chroot, mount namespaces and "
                  "mkfifo, which Windows does not have";
}

#endif

}  // namespace
}  // namespace vytest
