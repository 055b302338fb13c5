// Parts of a test that run in a child process, each under a time limit: a function in a fork
// of the test program (POSIX only; Windows has no fork, and the callers skip there with a
// reason), or the test program itself started again with a filter and a changed environment
// (both builds). A child still running at its limit is killed and reported as timed out, so a
// hang fails its test instead of holding the run. Also the descriptors a process holds, for
// the tests that run out of them (Linux).
#ifndef VY_TESTS_SUPPORT_PROCESS_H
#define VY_TESTS_SUPPORT_PROCESS_H

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/types.h>
#endif

namespace vytest {

// Seconds a child may run unless its caller says otherwise: two minutes, times the build's
// factor on every test's time limit.
#if !defined(VY_TIMEOUT_SCALE)
#define VY_TIMEOUT_SCALE 1
#endif
constexpr unsigned kChildLimit = 120 * VY_TIMEOUT_SCALE;

// How a child ended.
struct ChildResult {
  enum class End {
    kNotRun,     // it could not be started, or not waited for: `why` says
    kExited,     // it returned or exited: `exit_code`
    kSignalled,  // a signal ended it: `signal`
    kTimedOut,   // it was still running at its limit, and was killed
  };
  End end = End::kNotRun;
  int exit_code = -1;
  int signal = 0;
  std::string why;
  unsigned limit = 0;  // the limit it ran under, in seconds

  bool started() const { return end != End::kNotRun; }
  bool Exited(int code) const { return end == End::kExited && exit_code == code; }
  bool Passed() const { return Exited(0); }
  // The end as a shell reports it, for a child that passes on its own child's end: the exit
  // code, 128 + the signal, 124 after the time limit (as timeout(1) does), 255 when not run.
  int ShellStatus() const;
  // "exited with 3", "died of signal 11 (Segmentation fault)", "was still running after ..."
  std::string Describe() const;
};

inline std::ostream &operator<<(std::ostream &out, const ChildResult &result) {
  return out << "the child " << result.Describe();
}

#if !defined(_WIN32)

// A child that StartChild started; WaitChild collects it.
struct ChildProcess {
  pid_t pid = -1;
  int error = 0;  // errno of a failed fork
  unsigned limit = 0;
  std::chrono::steady_clock::time_point deadline;
};

// Runs `body` in a fork of this process; its result is the child's exit code (0 for success,
// any other value names what failed). The child leaves with _exit: no test machinery (no
// GoogleTest result, no leak check) runs there.
ChildProcess StartChild(const std::function<int()> &body, unsigned seconds = kChildLimit);

// Waits for the child until its deadline; then kills it.
ChildResult WaitChild(const ChildProcess &child);

// StartChild and WaitChild.
ChildResult RunInChild(const std::function<int()> &body, unsigned seconds = kChildLimit);

#endif

// The environment variable that marks a child started by RunSelf.
constexpr char kSelfChildMarker[] = "VY_TEST_CHILD";

// True in a child started by RunSelf: tests meant only for such a child skip without it.
bool IsSelfChild();

// Runs this test program with --gtest_filter=`filter`, its environment plus `assignments`
// ("NAME=value", replacing variables of the same name) and the child marker. With `wrapper`
// non-empty, the program is run through that command (looked up on PATH, POSIX only) with
// `wrapper_args` before the program's path; a wrapper that exits with 127 (it could not run
// the program) counts as not run. A Linux cross build's program runs through the build's
// emulator (qemu-user), which comes between the wrapper and the program.
ChildResult RunSelf(const std::string &filter, const std::vector<std::string> &assignments,
                    unsigned seconds = kChildLimit, const std::string &wrapper = std::string(),
                    const std::vector<std::string> &wrapper_args = {});

#if defined(__linux__)

// The number of file descriptors the process holds open.
int OpenDescriptors();

// The lowest descriptor number not in use.
int LowestFreeDescriptor();

#endif

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_PROCESS_H
