#include "support/process.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <dirent.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "support/emulator.h"
extern char **environ;
#endif

namespace vytest {
namespace {

ChildResult NotRun(const std::string &why) {
  ChildResult result;
  result.why = why;
  return result;
}

// The part before the first '=', so "A=b=c" gives "A"; without a '=' find returns npos and the
// whole text is the name.
std::string NameOf(const std::string &assignment) {
  return assignment.substr(0, assignment.find('='));
}

// This process's environment with `assignments` laid over it.
std::vector<std::string> ChildEnvironment(const std::vector<std::string> &assignments) {
  std::vector<std::string> env;
#ifdef _WIN32
  char **const current = _environ;
#else
  char **const current = environ;
#endif
  for (char **p = current; p != nullptr && *p != nullptr; ++p) {
    const std::string entry = *p;
    bool replaced = false;
    for (const std::string &a : assignments) replaced = replaced || NameOf(a) == NameOf(entry);
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), assignments.begin(), assignments.end());
  return env;
}

// The pointers borrow the strings' own buffers, so texts must outlive them and stay unchanged; the
// closing null ends the list for the spawn calls.
std::vector<char *> Pointers(std::vector<std::string> &texts) {
  std::vector<char *> pointers;
  for (std::string &t : texts) pointers.push_back(&t[0]);
  pointers.push_back(nullptr);
  return pointers;
}

std::string SelfPath() {
#ifdef _WIN32
  char path[MAX_PATH + 1] = {0};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, length);
#else
  char path[PATH_MAX + 1] = {0};
  const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
  // readlink writes no terminating null, so the length it returns bounds the string; a failure
  // gives an empty path.
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
#endif
}

#if !defined(_WIN32)

// Collects the child, polling until the deadline (waitpid itself has no time limit); a child
// still running then is killed.
ChildResult Collect(pid_t pid, std::chrono::steady_clock::time_point deadline, unsigned limit) {
  ChildResult result;
  result.limit = limit;
  int status = 0;
  long pause_ns = 1000000;  // 1 ms, doubling up to 20 ms
  for (;;) {
    // Asked before the clock is checked, so a child that has already ended is reported by its own
    // end even past the deadline.
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) break;
    if (got < 0 && errno != EINTR) {
      result.why = std::string("waitpid failed: ") + strerror(errno);
      return result;
    }
    if (got == 0 && std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child, which would otherwise stay a zombie; a wait broken off by a signal
      // is taken up again.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      result.end = ChildResult::End::kTimedOut;
      return result;
    }
    const timespec pause = {0, pause_ns};
    nanosleep(&pause, nullptr);
    // The pauses run 1, 2, 4, 8, 16, then 20 ms: a short child is noticed quickly and a long one
    // costs few wakeups.
    pause_ns = pause_ns * 2 > 20000000 ? 20000000 : pause_ns * 2;
  }
  if (WIFSIGNALED(status)) {
    result.end = ChildResult::End::kSignalled;
    result.signal = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    result.end = ChildResult::End::kExited;
    result.exit_code = WEXITSTATUS(status);
  } else {
    result.why = "the child neither exited nor was ended by a signal";
  }
  return result;
}

#endif

}  // namespace

int ChildResult::ShellStatus() const {
  switch (end) {
    case End::kExited:
      return exit_code;
    case End::kSignalled:
      return 128 + signal;
    case End::kTimedOut:
      return 124;
    case End::kNotRun:
      break;
  }
  return 255;
}

std::string ChildResult::Describe() const {
  switch (end) {
    case End::kNotRun:
      return "did not run: " + why;
    case End::kExited:
      return "exited with " + std::to_string(exit_code);
    case End::kSignalled: {
      std::string text = "died of signal " + std::to_string(signal);
#if !defined(_WIN32)
      if (const char *name = strsignal(signal)) text += std::string(" (") + name + ")";
#endif
      return text;
    }
    case End::kTimedOut:
      return "was still running after " + std::to_string(limit) + " s and was killed";
  }
  return "?";
}

#if !defined(_WIN32)

ChildProcess StartChild(const std::function<int()> &body, unsigned seconds) {
  ChildProcess child;
  child.limit = seconds;
  fflush(nullptr);  // the child must not write out what the parent has buffered
  // The limit runs from here, not from WaitChild, so work the parent does in between counts
  // against it.
  child.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  child.pid = fork();
  // The child never returns to the caller. Only the low 8 bits of the code reach the parent, so a
  // body returning 256 would look like success.
  if (child.pid == 0) _exit(body());
  if (child.pid < 0) child.error = errno;
  return child;
}

// Call it once per child: the first call reaps the pid, and after that there is nothing left to
// wait for.
ChildResult WaitChild(const ChildProcess &child) {
  if (child.pid < 0) return NotRun(std::string("fork failed: ") + strerror(child.error));
  return Collect(child.pid, child.deadline, child.limit);
}

ChildResult RunInChild(const std::function<int()> &body, unsigned seconds) {
  return WaitChild(StartChild(body, seconds));
}

#endif

// Only the variable's presence counts, not its value.
bool IsSelfChild() { return getenv(kSelfChildMarker) != nullptr; }

ChildResult RunSelf(const std::string &filter, const std::vector<std::string> &assignments,
                    unsigned seconds, const std::string &wrapper,
                    const std::vector<std::string> &wrapper_args) {
  std::vector<std::string> env_assignments = assignments;
  env_assignments.push_back(std::string(kSelfChildMarker) + "=1");
#if !defined(_WIN32)
  const std::vector<std::string> emulator = {VY_TEST_EMULATOR_WORDS};
  // A wrapper's preload (faketime's) is meant for the emulator, a program of the build machine;
  // qemu-user keeps it from the emulated program, whose loader would refuse it, and say so.
  if (!emulator.empty() && !wrapper.empty()) env_assignments.push_back("QEMU_UNSET_ENV=LD_PRELOAD");
#endif
  std::vector<std::string> env = ChildEnvironment(env_assignments);
  const std::string self = SelfPath();
  std::vector<std::string> args;
  if (!wrapper.empty()) {
    args.push_back(wrapper);
    args.insert(args.end(), wrapper_args.begin(), wrapper_args.end());
  }
#ifdef _WIN32
  if (!wrapper.empty()) return NotRun("no wrapper programs on Windows");
  args.push_back("\"" + self + "\"");  // the runtime joins the arguments into one command line
#else
  // Under an emulator the program is the emulator's argument, after the wrapper's own.
  args.insert(args.end(), emulator.begin(), emulator.end());
  args.push_back(self);
#endif
  args.push_back("--gtest_filter=" + filter);
  std::vector<char *> argv = Pointers(args);
  std::vector<char *> envp = Pointers(env);
  fflush(nullptr);
#ifdef _WIN32
  const intptr_t started = _spawnve(_P_NOWAIT, self.c_str(), argv.data(), envp.data());
  if (started == -1) return NotRun("cannot start " + self + ": " + strerror(errno));
  const HANDLE process = reinterpret_cast<HANDLE>(started);
  ChildResult result;
  result.limit = seconds;
  if (WaitForSingleObject(process, seconds * 1000) == WAIT_TIMEOUT) {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
    result.end = ChildResult::End::kTimedOut;
  } else {
    DWORD code = 0;
    if (GetExitCodeProcess(process, &code)) {
      result.end = ChildResult::End::kExited;
      result.exit_code = static_cast<int>(code);
    } else {
      result.why = "no exit code";
    }
  }
  CloseHandle(process);
  return result;
#else
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  pid_t pid = 0;
  const std::string &program = !wrapper.empty() ? wrapper : !emulator.empty() ? emulator[0] : self;
  const int error =
      wrapper.empty()
          ? posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data())
          : posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data());
  if (error != 0) return NotRun("cannot start " + program + ": " + strerror(error));
  ChildResult result = Collect(pid, deadline, seconds);
  if (!wrapper.empty() && result.Exited(127)) {
    return NotRun(wrapper + " could not run the test program");
  }
  return result;
#endif
}

#if defined(__linux__)

int OpenDescriptors() {
  DIR *dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int count = 0;
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count - 3;  // ".", ".." and the descriptor of the listing itself
}

int LowestFreeDescriptor() {
  // dup picks the lowest free number, which is closed again at once; -1 means dup failed, as it
  // does when no number is free or descriptor 0 is closed.
  const int fd = dup(0);
  if (fd >= 0) close(fd);
  return fd;
}

#endif

}  // namespace vytest
