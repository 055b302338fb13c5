// What needs a child process on Linux: an unprivileged user, a file-size limit, a changed
// root directory, and FIFOs that could hold a call for ever. Skipped with a reason on Windows.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "fs_fixture.h"
#include "support/test_support.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vytest {
namespace {

using vytest::ReadFile;
using vytest::WriteFile;

#if !defined(_WIN32)

constexpr int kChildSkip = 77;
constexpr int kChildTimedOut = 128 + SIGALRM;

// Starts `body` in a child process, which the alarm ends after `limit` seconds: a child that
// never returns fails the test instead of hanging it. The child leaves with _exit: no test
// machinery runs there. -1 when it cannot be started.
pid_t StartChild(const std::function<int()> &body, unsigned limit = 120) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(limit);
    _exit(body());
  }
  return child;
}

// The exit status of the child (128 + the signal that ended it), or -1.
int WaitChild(pid_t child) {
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

int InChild(const std::function<int()> &body, unsigned limit = 120) {
  return WaitChild(StartChild(body, limit));
}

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
  const int status = InChild([&] {
    if (!BecomeNobody()) return kChildSkip;
    int failures = 0;
    if (VYIsFileOrDirExists(name.c_str()) != 1) failures |= 1;
    if (VYIsFileExists(name.c_str()) != 0) failures |= 2;
    if (VYGetFileSize(name.c_str()) != 0) failures |= 4;
    if (VYfopen(name.c_str(), "rb") != nullptr) failures |= 8;
    return failures;
  });
  if (status == kChildSkip) GTEST_SKIP() << "cannot run a child process as the user nobody";
  EXPECT_EQ(0, status) << "bits: 1 exists, 2 is-file, 4 size, 8 fopen";
}

TEST_F(FsTest, FixSizeFileStopsAtTheFirstFailedWrite) {
  const std::string name = Path("limited");
  const rlim_t limit = 1000003;  // not a multiple of any block size
  const int status = InChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit cap = {limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &cap) != 0) return kChildSkip;
    // 2^50 bytes: a writer that went on after the failure would not end.
    return VYCreateFixSizeFile(name.c_str(), uint64_t{1} << 50) == 0 ? 0 : 1;
  });
  if (status == kChildSkip) GTEST_SKIP() << "setrlimit(RLIMIT_FSIZE) refused";
  ASSERT_EQ(0, status) << "128 + signal when the child was killed";
  EXPECT_EQ(std::string(limit, '\x01'), ReadFile(name));
}

// The root refusal, tested where it cannot cost anything: the child first makes a fresh
// folder its root directory, so even a broken refusal could only empty that folder.
TEST_F(FsTest, DeleteDirRefusesTheRoot) {
  const std::string jail = Path("jail");
  ASSERT_TRUE(MakeDirs(jail + "/sub"));
  ASSERT_TRUE(WriteFile(jail + "/canary", "alive"));
  ASSERT_TRUE(WriteFile(jail + "/sub/canary", "alive"));
  const int status = InChild([&] {
    if (chdir(dir_.path().c_str()) != 0) return kChildSkip;
    if (chroot("jail") != 0) return kChildSkip;  // from here on "/" is the jail
    // By name, and by a relative name for the same directory (the current directory stays
    // outside the new root, so "jail" names the root itself).
    for (const char *root : {"/", "//", "/.", "/..", "/./", "/sub/..", "jail", "jail/"}) {
      VYDeleteDir(root);
    }
    return 0;
  });
  if (status == kChildSkip) GTEST_SKIP() << "cannot change the root directory (not root?)";
  ASSERT_EQ(0, status);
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
      EXPECT_EQ(0, InChild([&] { return call.answers() ? 0 : 1; }, kFifoLimit))
          << "1: a wrong answer; " << kChildTimedOut << ": still waiting at the time limit";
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

TEST_F(FsTest, VYfopenOnAFifoWaitsForTheWriter) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const std::string message = "through the fifo";
  // The reader's VYfopen returns once the writer has opened its end, and then reads all of
  // what it wrote; the writer's open waits in turn for the reader's.
  const pid_t reader = StartChild(
      [&] {
        FILE *file = VYfopen(fifo.c_str(), "r");
        if (file == nullptr) return 1;
        char buffer[64];
        const size_t got = fread(buffer, 1, sizeof buffer, file);
        fclose(file);
        return std::string(buffer, got) == message ? 0 : 2;
      },
      kFifoLimit);
  const pid_t writer = StartChild(
      [&] {
        const int end = open(fifo.c_str(), O_WRONLY);
        if (end < 0) return 1;
        const bool wrote =
            write(end, message.data(), message.size()) == static_cast<ssize_t>(message.size());
        close(end);
        return wrote ? 0 : 2;
      },
      kFifoLimit);
  EXPECT_EQ(0, WaitChild(reader)) << "1: refused, 2: read something else";
  EXPECT_EQ(0, WaitChild(writer)) << kChildTimedOut << ": no reader opened the FIFO";
}

#else

TEST(FsPosix, ChildProcessCases) {
  GTEST_SKIP() << "an unreadable file, a file-size limit, a changed root and FIFOs need fork, "
                  "setuid, setrlimit, chroot and mkfifo, which Windows does not have";
}

#endif

}  // namespace
}  // namespace vytest
