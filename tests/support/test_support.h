// Helpers shared by the test suites and the fuzz targets: fresh temporary folders, whole-file
// reads and writes, UTF-16 literals in the library's unit type.
#ifndef VY_TESTS_SUPPORT_TEST_SUPPORT_H
#define VY_TESTS_SUPPORT_TEST_SUPPORT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "VY_Tool.h"

namespace vytest {

// A new, empty folder under the system's temporary folder, removed with its content when the
// object goes. Destructive tests only ever work inside one of these.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  // The folder's path, with '/' separators and no trailing one (UTF-8).
  const std::string &path() const { return path_; }
  // path() + "/" + name.
  std::string Join(const std::string &name) const;

 private:
  std::string path_;
};

// Writes `bytes` to the file at the UTF-8 path (created or truncated); false on failure.
bool WriteFile(const std::string &path, const std::string &bytes);

// The whole content of the file at the UTF-8 path; `ok` (when given) says whether it was read.
std::string ReadFile(const std::string &path, bool *ok = nullptr);

// UTF-16 units from a char16_t literal, terminator included.
std::vector<VYWChar> U16(const std::u16string &text);

// Units of a NUL-terminated UTF-16 text, terminator excluded.
std::u16string FromU16(const VYWChar *text);

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_TEST_SUPPORT_H
