// The text family through the library's os table: the blocks it allocates, what it
// does when an allocation fails, and the trace calls of the command-line split.
#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/fault_heap.h"
#include "support/print_capture.h"

namespace {

using Block = vytest::FaultHeap::Block;

class TextHeap : public testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(0, heap_.foreign_frees()) << "a block released twice or never handed out";
  }

  // Fails each allocation of `call` in turn; `call` returns true when it reported the
  // failure as it should. Nothing may stay allocated after a failed call.
  void FailEachAllocation(const std::function<bool()> &call, long expected_allocations) {
    heap_.FailRequest(0);
    ASSERT_TRUE(!call()) << "the call succeeds with a sound heap";
    ASSERT_EQ(expected_allocations, heap_.requests());
    for (long k = 1; k <= expected_allocations; ++k) {
      const long before = heap_.outstanding();
      heap_.FailRequest(k);
      EXPECT_TRUE(call()) << "allocation " << k << " failed";
      EXPECT_EQ(before, heap_.outstanding()) << "block(s) left after failure " << k;
    }
  }

  vytest::FaultHeap heap_;
};

TEST_F(TextHeap, ResultsAreZeroFilledBlocksOfTheirLengthPlusOne) {
  heap_.FailRequest(0);
  char *joined = VYConcatStr("ab", "cd");
  char *empty = VYConcatStr("", "");
  char *directory = VYGetRunDirectory("C:\\dir\\app.exe");
  char *dot = VYGetRunDirectory("app.exe");
  const std::vector<Block> made = {{5, true}, {1, true}, {8, true}, {2, true}};
  EXPECT_EQ(made, heap_.granted());
  for (char *block : {joined, empty, directory, dot}) VYCallStdFree(block);
  EXPECT_EQ(0, heap_.outstanding());

  heap_.FailRequest(0);
  char *path = VYConcatFilePath("a/b", "c");
  EXPECT_STREQ("a/b/c", path);
  // The intermediate "a/b/" is released inside the call; only the result stays.
  const std::vector<Block> two = {{5, true}, {6, true}};
  EXPECT_EQ(two, heap_.granted());
  EXPECT_EQ(1, heap_.outstanding());
  VYCallStdFree(path);
}

TEST_F(TextHeap, SplitAllocatesTheArrayAndOneBlockPerPiece) {
  heap_.FailRequest(0);
  int32_t count = 0;
  char **array = VYSplit("a1234567890123456b,c,,abc", ",", &count);
  ASSERT_EQ(3, count);
  // Blocks of exactly the array's and each piece's length + 1; every byte of them is written,
  // so whether the heap zeroed them first does not matter.
  const std::vector<size_t> sizes = {3 * sizeof(char *), 19, 2, 4};
  std::vector<size_t> made;
  for (const Block &block : heap_.granted()) made.push_back(block.bytes);
  EXPECT_EQ(sizes, made);
  const std::string pieces[] = {"a1234567890123456b", "c", "abc"};
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_EQ(pieces[i] + '\0', std::string(array[i], pieces[i].size() + 1));
  }
  for (int32_t i = 0; i < count; ++i) VYCallStdFree(array[i]);
  VYCallStdFree(array);
  EXPECT_EQ(0, heap_.outstanding());

  heap_.FailRequest(0);
  EXPECT_EQ(nullptr, VYSplit(",,", ",", &count));
  EXPECT_EQ(0, heap_.requests());  // no array when there is no piece
}

TEST_F(TextHeap, AFailedAllocationGivesNullAndLeavesNothingAllocated) {
  // The exports that return one text, and the allocations each makes.
  const struct {
    const char *call;
    char *(*make)();
    long allocations;
  } texts[] = {
      {"VYConcatStr(ab, cd)", [] { return VYConcatStr("ab", "cd"); }, 1},
      {"VYGetRunDirectory(a\\b)", [] { return VYGetRunDirectory("a\\b"); }, 1},
      {"VYGetRunDirectory(ab)", [] { return VYGetRunDirectory("ab"); }, 1},
      {"VYGetFilePostfix(x.tar.gz)", [] { return VYGetFilePostfix("x.tar.gz"); }, 1},
      {"VYConcatFilePath(a/b, c)", [] { return VYConcatFilePath("a/b", "c"); }, 2},
      {"VYReplaceChar(aaa)", [] { return VYReplaceChar("aaa", 'b', 'a'); }, 1},
      {"VYReplaceChar(null)", [] { return VYReplaceChar(nullptr, 'b', 'a'); }, 1},
  };
  for (const auto &text : texts) {
    SCOPED_TRACE(text.call);
    FailEachAllocation(
        [&text] {
          char *result = text.make();
          VYCallStdFree(result);
          return result == nullptr;
        },
        text.allocations);
  }
  // Every piece made before the failing allocation is released with the array.
  FailEachAllocation(
      [] {
        int32_t count = 9;
        char **array = VYSplit(",one,two,,three,four", ",", &count);
        const bool failed = array == nullptr && count == 0;
        for (int32_t i = 0; array != nullptr && i < count; ++i) VYCallStdFree(array[i]);
        VYCallStdFree(array);
        return failed;
      },
      5);
}

// Each trace line is one printf call with its own format.
TEST(SplitForArgvTrace, OnePrintfCallPerLineInItsExactFormat) {
  char line[] = "\"p q\" r \"s t\"";
  char *slots[8];
  vytest::PrintCapture prints;
  const int32_t result = VYSplitForArgv(line, slots, 0);

  EXPECT_EQ(4, result);
  const std::vector<std::string> formats = {"size %d\n", "111...%s\n", "222..%s\n", "222..%s\n",
                                            "222..%s\n"};
  const std::vector<std::string> lines = {"size 13\n", "111...\n", "222..p q\n", "222..r\n",
                                          "222..s t\n"};
  EXPECT_EQ(formats, prints.formats());
  EXPECT_EQ(lines, prints.lines());
}

}  // namespace
