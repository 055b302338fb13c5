// The os table swapped for the length of a scope, for suites that link the library's objects
// (the INTERNAL suites and the fuzz targets): entries are changed through the object, and
// every entry is put back when it goes, whatever the test did in between.
#ifndef VY_TESTS_SUPPORT_OS_OVERRIDE_H
#define VY_TESTS_SUPPORT_OS_OVERRIDE_H

#include "os/test_hook.h"

namespace vytest {

class OsOverride {
 public:
  OsOverride() : saved_(vy::os::TableForTests()) {}
  ~OsOverride() { vy::os::TableForTests() = saved_; }
  OsOverride(const OsOverride &) = delete;
  OsOverride &operator=(const OsOverride &) = delete;

  // The table in force: `os->malloc = FailingMalloc;`.
  vy::os::Table *operator->() { return &vy::os::TableForTests(); }
  vy::os::Table &table() { return vy::os::TableForTests(); }

  // The entries as they were when this override began: the real ones unless overrides nest.
  const vy::os::Table &saved() const { return saved_; }

 private:
  const vy::os::Table saved_;
};

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_OS_OVERRIDE_H
