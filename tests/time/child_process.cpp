/*
 * Starts the running test executable again as a child process, with a changed environment and a
 * test filter, and waits for it to end. RunSelf copies the parent's variables, lays the caller's
 * assignments and a marker over them, finds its own executable and passes everything to the
 * platform's spawn call. The marker is what InChild looks for in the new process. The parent's own
 * environment is changed only by SetTimeZone.
 */
#include "child_process.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <limits.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char **environ;
#endif

namespace vytest {
namespace {

// Without an '=' the search gives npos, so the whole string counts as the name.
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
    // Names are compared whole: "TZ=UTC0" replaces "TZ=JST-9" but leaves "TZDIR=/x" in place.
    for (const std::string &a : assignments) replaced = replaced || NameOf(a) == NameOf(entry);
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), assignments.begin(), assignments.end());
  return env;
}

// The pointers borrow the strings' storage, so `texts` must outlive them and stay unchanged. The
// closing null marks the end of the array for the spawn calls.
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
  // readlink writes no terminator, so the text is built from the returned length; a failure gives
  // an empty path.
  const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
#endif
}

}  // namespace

bool InChild() { return getenv(kChildMarker) != nullptr; }

ChildResult RunSelf(const std::string &filter, const std::vector<std::string> &assignments,
                    const std::string &wrapper, const std::vector<std::string> &wrapper_args) {
  ChildResult result;
  std::vector<std::string> env_assignments = assignments;
  env_assignments.push_back(std::string(kChildMarker) + "=1");
  std::vector<std::string> env = ChildEnvironment(env_assignments);
  const std::string self = SelfPath();
  std::vector<std::string> args;
  if (!wrapper.empty()) {
    args.push_back(wrapper);
    args.insert(args.end(), wrapper_args.begin(), wrapper_args.end());
  }
#ifdef _WIN32
  if (!wrapper.empty()) {
    result.why = "no wrapper programs on Windows";
    return result;
  }
  args.push_back("\"" + self + "\"");  // the runtime joins the arguments into one command line
#else
  args.push_back(self);
#endif
  args.push_back("--gtest_filter=" + filter);
  // Taken only once `args` is complete, since a later push_back could move the strings.
  std::vector<char *> argv = Pointers(args);
  std::vector<char *> envp = Pointers(env);
#ifdef _WIN32
  const intptr_t code = _spawnve(_P_WAIT, self.c_str(), argv.data(), envp.data());
  if (code == -1) {
    result.why = std::string("cannot start ") + self + ": " + strerror(errno);
    return result;
  }
  result.started = true;
  result.exit_code = static_cast<int>(code);
#else
  pid_t pid = 0;
  // Both calls return the error number itself, so the message uses it and not errno. Only the
  // wrapper is searched for on PATH.
  const int error =
      wrapper.empty()
          ? posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data())
          : posix_spawnp(&pid, wrapper.c_str(), nullptr, nullptr, argv.data(), envp.data());
  if (error != 0) {
    result.why = "cannot start " + (wrapper.empty() ? self : wrapper) + ": " + strerror(error);
    return result;
  }
  int status = 0;
  // A signal can interrupt the wait before the child ends; only that case is retried.
  while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
  }
  result.started = true;
  // A child killed by signal 11 gives 139, so a crash never reads as 0.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // A shell-style 127 from the wrapper means it could not run the program.
  if (!wrapper.empty() && result.exit_code == 127) {
    result.started = false;
    result.why = wrapper + " could not run the test program";
  }
#endif
  return result;
}

void SetTimeZone(const char *tz) {
#ifdef _WIN32
  const std::string assignment = std::string("TZ=") + tz;
  _putenv(assignment.c_str());
  _tzset();
#else
  setenv("TZ", tz, 1);
  // Makes the runtime read the TZ value just set.
  tzset();
#endif
}

}  // namespace vytest
