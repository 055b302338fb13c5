// Heap exhaustion at every allocation site of the file-system exports: each is called with its
// 1st, 2nd, 3rd ... heap request refused, until it gets all it asks for. Every run must give
// the export's failure value (or its normal result once nothing was refused), crash nowhere
// and leave no block behind.
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/fault_heap.h"
#include "support/heap_exhaust.h"
#include "support/test_support.h"

namespace {

using vytest::ExhaustEveryRequest;
using vytest::FaultHeap;

// The frame's conversions are exhausted in their own suite (tests/frame/heap_faults_test.cpp),
// the text family's exports in theirs (tests/text/internal_test.cpp), the stream's open in its
// suite (tests/stream/faults_test.cpp), and VYCreateFixSizeFile writes without its block in
// tests/fs/fixed_size_faults_test.cpp; they are not repeated here.

class HeapExhaustion : public ::testing::Test {
 protected:
  FaultHeap heap_;
};

// The file-system exports hand their UTF-8 names to Linux as they are: no query, open or
// mkdir asks the heap for anything (the runtime's own stream aside, which is not the table's),
// so none can fail for want of memory. The delete's blocks are its walk's.
class FsHeapExhaustion : public HeapExhaustion {
 protected:
  void SetUp() override {
    file_ = dir_.Join("caf\xC3\xA9.bin");
    ASSERT_TRUE(vytest::WriteFile(file_, "12345"));
  }
  vytest::TempDir dir_;
  std::string file_;
};

TEST_F(FsHeapExhaustion, QueriesGiveTheirFailureValue) {
  long requests[5];
  requests[0] = ExhaustEveryRequest(heap_, "VYGetFileSize", [&] {
    const int64_t size = VYGetFileSize(file_.c_str());
    EXPECT_EQ(heap_.refused() ? 0 : 5, size);
  });
  requests[1] = ExhaustEveryRequest(heap_, "VYGetFileSize2", [&] {
    const int64_t size = VYGetFileSize2(file_.c_str());
    EXPECT_EQ(heap_.refused() ? 0 : 5, size);
  });
  requests[2] = ExhaustEveryRequest(heap_, "VYIsFileExists", [&] {
    const int32_t exists = VYIsFileExists(file_.c_str());
    EXPECT_EQ(heap_.refused() ? 0 : 1, exists);
  });
  requests[3] = ExhaustEveryRequest(heap_, "VYIsFileOrDirExists", [&] {
    const int32_t exists = VYIsFileOrDirExists(dir_.path().c_str());
    EXPECT_EQ(heap_.refused() ? 0 : 1, exists);
  });
  requests[4] = ExhaustEveryRequest(heap_, "VYfopen", [&] {
    FILE *file = VYfopen(file_.c_str(), "rb");
    if (heap_.refused()) {
      EXPECT_EQ(nullptr, file);
    } else {
      ASSERT_NE(nullptr, file);
      char bytes[8] = {};
      EXPECT_EQ(5u, fread(bytes, 1, sizeof bytes, file));
    }
    if (file != nullptr) fclose(file);
  });
  for (const long made : requests) EXPECT_EQ(0, made);
}

TEST_F(FsHeapExhaustion, MkdirCreatesNothingWithoutItsName) {
  const std::string made = dir_.Join("made");
  const long requests = ExhaustEveryRequest(heap_, "VYMkdir", [&] {
    VYMkdir(made.c_str());
    heap_.Disarm();
    const bool refused = heap_.refused();
    EXPECT_EQ(refused ? 0 : 1, VYIsFileOrDirExists(made.c_str()));
    std::filesystem::remove(made);
  });
  EXPECT_EQ(0, requests);
}

// A refused block anywhere in the delete leaves the tree whole or in part, never anything
// outside it, and the result is 0 as always; with every block granted the tree goes. The
// tree is 40 levels deep, so the walk must grow its stack of levels.
TEST_F(FsHeapExhaustion, DeleteKeepsWhatItCannotReachAndNothingOutside) {
  namespace fs = std::filesystem;
  const fs::path root = fs::u8path(dir_.Join("tree"));
  const fs::path beside = fs::u8path(dir_.Join("beside"));
  ASSERT_TRUE(vytest::WriteFile(beside.u8string(), "keep"));
  const std::string tree = root.u8string();
  long requests = ExhaustEveryRequest(heap_, "VYDeleteDir", [&] {
    fs::path deep = root;
    for (int level = 0; level < 40; ++level) deep /= "d" + std::to_string(level);
    fs::create_directories(deep);
    ASSERT_TRUE(vytest::WriteFile((deep / "leaf").u8string(), "x"));
    ASSERT_TRUE(vytest::WriteFile((root / "top").u8string(), "y"));
    EXPECT_EQ(0, VYDeleteDir(tree.c_str()));
    const bool refused = heap_.refused();
    if (!refused) {
      EXPECT_FALSE(fs::exists(root));
    }
    EXPECT_TRUE(fs::exists(beside));
    fs::remove_all(root);
  });
  EXPECT_GE(requests, 3);  // the walk's levels and names, and its stack grown at least once
}

}  // namespace
