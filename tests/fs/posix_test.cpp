// What needs a child process on Linux: an unprivileged user, a file-size limit, and a changed
// root directory. Skipped with a reason on Windows.
#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "fs_fixture.h"
#include "support/test_support.h"

#if !defined(_WIN32)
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

// Runs `body` in a child process and returns its exit status (128 + the signal that ended
// it). The child leaves with _exit: no test machinery runs there.
template <typename Body>
int InChild(Body body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    alarm(120);  // a child that never ends fails the test instead of hanging it
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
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

#else

TEST(FsPosix, ChildProcessCases) {
  GTEST_SKIP() << "an unreadable file, a file-size limit and a changed root need fork, setuid, "
                  "setrlimit and chroot, which Windows does not have";
}

#endif

}  // namespace
}  // namespace vytest
