// Runs a piece of a test in a child process (fork), for limits that must not touch the test
// program itself: resource limits, ignored signals. Linux only.
#ifndef VY_TESTS_FAULTS_CHILD_PROCESS_H
#define VY_TESTS_FAULTS_CHILD_PROCESS_H

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace vytest {

// Runs `body` in a child; its result is the child's exit status (0 for success, any other
// value names the failed step). Returns a description of what went wrong, or "" when the
// child exited with 0.
inline std::string RunInChild(const std::function<int()> &body) {
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) _exit(body());
  int status = 0;
  if (waitpid(child, &status, 0) != child) return "waitpid failed";
  if (WIFSIGNALED(status)) return "the child died of signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status)) return "the child did not exit";
  if (WEXITSTATUS(status) != 0)
    return "the child failed at step " + std::to_string(WEXITSTATUS(status));
  return "";
}

// The number of file descriptors the process holds open.
int OpenDescriptors();

// The lowest descriptor number not in use.
int LowestFreeDescriptor();

}  // namespace vytest

#endif  // VY_TESTS_FAULTS_CHILD_PROCESS_H
