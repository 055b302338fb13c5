// The library's standard output caught at the os table's printf (the trace lines of
// VYSplitForArgv), for suites and fuzz targets that link the library's objects: for the
// object's lifetime every call is recorded with its format and the text it would have
// printed, and nothing reaches the real output. One at a time.
#ifndef VY_TESTS_SUPPORT_PRINT_CAPTURE_H
#define VY_TESTS_SUPPORT_PRINT_CAPTURE_H

#include <string>
#include <vector>

#include "support/os_override.h"

namespace vytest {

class PrintCapture {
 public:
  PrintCapture();
  ~PrintCapture();
  PrintCapture(const PrintCapture &) = delete;
  PrintCapture &operator=(const PrintCapture &) = delete;

  // One entry per printf call, in order.
  const std::vector<std::string> &formats() const { return formats_; }
  const std::vector<std::string> &lines() const { return lines_; }

 private:
  static int Printf(const char *format, ...);

  OsOverride os_;
  std::vector<std::string> formats_;
  std::vector<std::string> lines_;
};

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_PRINT_CAPTURE_H
