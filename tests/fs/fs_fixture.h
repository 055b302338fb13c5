// What the fs suites share: a fixture with a fresh temporary folder, and small helpers built on
// std::filesystem, independent of the library under test.
#ifndef VY_TESTS_FS_FS_FIXTURE_H
#define VY_TESTS_FS_FS_FIXTURE_H

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vytest {

namespace stdfs = std::filesystem;

inline stdfs::path P(const std::string &utf8) { return stdfs::u8path(utf8); }

inline bool Exists(const std::string &utf8) {
  std::error_code error;
  return stdfs::exists(stdfs::symlink_status(P(utf8), error));
}

inline bool IsDir(const std::string &utf8) {
  std::error_code error;
  return stdfs::is_directory(stdfs::symlink_status(P(utf8), error));
}

inline bool MakeDirs(const std::string &utf8) {
  std::error_code error;
  stdfs::create_directories(P(utf8), error);
  return !error;
}

class FsTest : public ::testing::Test {
 protected:
  std::string Path(const std::string &name) const { return dir_.Join(name); }
  vytest::TempDir dir_;
};

}  // namespace vytest

#endif  // VY_TESTS_FS_FS_FIXTURE_H
