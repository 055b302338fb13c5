// Exhausted resources around the file exports: no file descriptor left, a file-size limit
// while a fixed-size file is written, a full disk.
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/fault_heap.h"
#include "support/process.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using vytest::RunInChild;
using vytest::TempDir;
using vytest::WriteFile;

// No descriptor left at all: every file export that needs one gives its failure value (the
// size 0, not a file, no stream, no file made), the existence test (which needs none) still
// answers, and the tree delete, which walks with a descriptor per folder, removes nothing it
// cannot reach and never crashes. With the limit lifted all of them work again.
TEST(OutOfDescriptors, FileExportsGiveTheirFailureValues) {
  TempDir dir;
  const std::string file = dir.Join("file");
  ASSERT_TRUE(WriteFile(file, "12345"));
  const std::string tree = dir.Join("tree");
  ASSERT_TRUE(fs::create_directories(tree + "/a/b"));
  ASSERT_TRUE(WriteFile(tree + "/a/b/leaf", "x"));
  const std::string made = dir.Join("made");
  const vytest::ChildResult child = RunInChild([&] {
    const int lowest = vytest::LowestFreeDescriptor();
    if (lowest < 0) return 1;
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 2;
    const rlimit saved = limit;
    limit.rlim_cur = static_cast<rlim_t>(lowest);  // no descriptor number left below it
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 3;
    if (VYGetFileSize(file.c_str()) != 0 || VYGetFileSize2(file.c_str()) != 0) return 4;
    if (VYIsFileExists(file.c_str()) != 0) return 5;
    if (VYfopen(file.c_str(), "rb") != nullptr) return 6;
    if (VYIsFileOrDirExists(file.c_str()) != 1) return 7;
    if (VYCreateFixSizeFile(made.c_str(), 10) != 0) return 8;
    const char *list[] = {file.c_str()};
    if (VYFileStreamOpen(list, 1, "rb") != nullptr) return 9;
    if (VYDeleteDir(tree.c_str()) != 0) return 10;
    if (setrlimit(RLIMIT_NOFILE, &saved) != 0) return 11;
    // No byte written. (The kernel refuses the open before it makes the file; valgrind, which
    // applies the limit to the descriptor the open returned, leaves an empty file.)
    if (VYGetFileSize(made.c_str()) != 0) return 12;
    if (VYIsFileOrDirExists((tree + "/a/b/leaf").c_str()) != 1) return 13;
    if (VYGetFileSize(file.c_str()) != 5 || VYIsFileExists(file.c_str()) != 1) return 14;
    if (VYDeleteDir(tree.c_str()) != 0 || VYIsFileOrDirExists(tree.c_str()) != 0) return 15;
    return 0;
  });
  EXPECT_TRUE(child.Passed()) << child << " (its exit code names the failed step)";
}

// A file-size limit below the count, with SIGXFSZ ignored so that writes past it fail with
// EFBIG, and the writer's block refused, so that it fills through its small fallback block:
// VYCreateFixSizeFile returns 0 at once (a count of 2^40 would take hours if it went on), and
// the file holds exactly the bytes up to the limit, every one 0x01; a count above 32 bits is
// not cut to its low half. (The file-system suite tests the limit with the heap intact.) The
// child's time limit ends a child that does not return.
TEST(FileSizeLimit, FixSizeFileStopsAtTheLimitWithTheBytesWrittenBefore) {
  TempDir dir;
  const std::string path = dir.Join("limited");
  constexpr rlim_t kLimit = 100003;  // not a multiple of any block size
  const vytest::ChildResult child = RunInChild([&] {
    if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR) return 1;
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    limit.rlim_cur = kLimit;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    const uint64_t counts[] = {uint64_t{1} << 40, (uint64_t{1} << 32) + 5, kLimit + 1};
    vytest::FaultHeap heap;
    for (uint64_t count : counts) {
      heap.FailRequest(1);
      if (VYCreateFixSizeFile(path.c_str(), count) != 0) return 10;
      if (!heap.refused()) return 11;
      bool ok = false;
      const std::string bytes = vytest::ReadFile(path, &ok);
      if (!ok) return 20;
      if (bytes != std::string(kLimit, '\x01')) return 30;
      if (heap.outstanding() != 0) return 31;
    }
    heap.FailRequest(1);
    // Below the limit nothing is cut.
    if (VYCreateFixSizeFile(path.c_str(), kLimit) != 0) return 40;
    if (vytest::ReadFile(path) != std::string(kLimit, '\x01')) return 41;
    return 0;
  });
  EXPECT_TRUE(child.Passed()) << child << " (its exit code names the failed step)";
}

// A full disk: every write to /dev/full fails with ENOSPC. VYCreateFixSizeFile returns 0 at
// once rather than trying 2^40 single writes (the time limit ends a child that goes on).
TEST(FullDisk, FixSizeFileReturnsAtTheFirstFailedWrite) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full here";
  const vytest::ChildResult child =
      RunInChild([] { return VYCreateFixSizeFile("/dev/full", uint64_t{1} << 40) == 0 ? 0 : 1; });
  EXPECT_TRUE(child.Passed()) << child << " (its exit code names the failed step)";
}

}  // namespace
