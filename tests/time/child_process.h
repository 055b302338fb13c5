// Runs tests of this test program in a child process of its own, with a changed environment:
// the time zone and the clock are process-wide, so tests that change them run apart.
#ifndef VY_TESTS_TIME_CHILD_PROCESS_H
#define VY_TESTS_TIME_CHILD_PROCESS_H

#include <string>
#include <vector>

namespace vytest {

// The environment variable that marks the child; tests meant only for a child skip without it.
constexpr char kChildMarker[] = "VY_TIME_TEST_CHILD";

// True in a child started by RunSelf.
bool InChild();

struct ChildResult {
  bool started = false;  // false when the program could not be started at all
  int exit_code = -1;    // the child's exit code (0 when all its tests passed)
  std::string why;       // what went wrong when it did not start
};

// Runs this test program with --gtest_filter=`filter`, its environment plus `assignments`
// ("NAME=value", replacing variables of the same name) and the child marker. With `wrapper`
// non-empty, the program is run through that command (looked up on PATH, Linux only) with
// `wrapper_args` before the program's path.
ChildResult RunSelf(const std::string &filter, const std::vector<std::string> &assignments,
                    const std::string &wrapper = std::string(),
                    const std::vector<std::string> &wrapper_args = {});

// Sets the time zone of this process for the runtime's local-time conversion.
void SetTimeZone(const char *tz);

}  // namespace vytest

#endif  // VY_TESTS_TIME_CHILD_PROCESS_H
