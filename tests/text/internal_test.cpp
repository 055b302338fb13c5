// The text family through the library's os table: the blocks it allocates, what it
// does when an allocation fails, and the trace calls of the command-line split.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/os_override.h"

namespace {

// Counts every allocation, remembers the live blocks and their sizes, and fails the
// allocation whose number (from 0) is fail_at.
struct HeapLog {
  long fail_at = -1;
  long allocations = 0;
  std::map<void *, size_t> live;
  std::vector<std::pair<size_t, bool>> made;  // size, zero-filled
};
HeapLog *g_log = nullptr;

bool Fails() { return g_log->allocations++ == g_log->fail_at; }

void *SpyMalloc(size_t size) {
  if (Fails()) return nullptr;
  void *block = malloc(size);
  if (block != nullptr) g_log->live[block] = size;
  g_log->made.push_back({size, false});
  return block;
}

void *SpyCalloc(size_t count, size_t size) {
  if (Fails()) return nullptr;
  void *block = calloc(count, size);
  if (block != nullptr) g_log->live[block] = count * size;
  g_log->made.push_back({count * size, true});
  return block;
}

void SpyFree(void *block) {
  if (block != nullptr) {
    EXPECT_EQ(1u, g_log->live.erase(block)) << "a block released twice";
  }
  free(block);
}

class TextHeap : public testing::Test {
 protected:
  void SetUp() override {
    g_log = &log_;
    os_->malloc = SpyMalloc;
    os_->calloc = SpyCalloc;
    os_->free = SpyFree;
  }
  void TearDown() override { g_log = nullptr; }
  void Reset(long fail_at = -1) {
    log_ = HeapLog{};
    log_.fail_at = fail_at;
  }

  // Fails each allocation of `call` in turn; `call` returns true when it reported the
  // failure as it should. Nothing may stay allocated after a failed call.
  void FailEachAllocation(const std::function<bool()> &call, long expected_allocations) {
    Reset();
    ASSERT_TRUE(!call()) << "the call succeeds with a sound heap";
    log_.live.clear();
    ASSERT_EQ(expected_allocations, log_.allocations);
    for (long k = 0; k < expected_allocations; ++k) {
      Reset(k);
      EXPECT_TRUE(call()) << "allocation " << k << " failed";
      EXPECT_TRUE(log_.live.empty()) << log_.live.size() << " block(s) left after failure " << k;
      log_.live.clear();
    }
  }

  HeapLog log_;
  vytest::OsOverride os_;
};

TEST_F(TextHeap, ResultsAreZeroFilledBlocksOfTheirLengthPlusOne) {
  Reset();
  char *joined = VYConcatStr("ab", "cd");
  char *empty = VYConcatStr("", "");
  char *directory = VYGetRunDirectory("C:\\dir\\app.exe");
  char *dot = VYGetRunDirectory("app.exe");
  const std::vector<std::pair<size_t, bool>> made = {{5, true}, {1, true}, {8, true}, {2, true}};
  EXPECT_EQ(made, log_.made);
  for (char *block : {joined, empty, directory, dot}) VYCallStdFree(block);
  EXPECT_TRUE(log_.live.empty());

  Reset();
  char *path = VYConcatFilePath("a/b", "c");
  EXPECT_STREQ("a/b/c", path);
  // The intermediate "a/b/" is released inside the call; only the result stays.
  const std::vector<std::pair<size_t, bool>> two = {{5, true}, {6, true}};
  EXPECT_EQ(two, log_.made);
  EXPECT_EQ(1u, log_.live.size());
  VYCallStdFree(path);
}

TEST_F(TextHeap, SplitAllocatesTheArrayAndOneBlockPerPiece) {
  Reset();
  int32_t count = 0;
  char **array = VYSplit("a1234567890123456b,c,,abc", ",", &count);
  ASSERT_EQ(3, count);
  // Blocks of exactly the array's and each piece's length + 1; every byte of them is written,
  // so whether the heap zeroed them first does not matter.
  const std::vector<size_t> sizes = {3 * sizeof(char *), 19, 2, 4};
  std::vector<size_t> made;
  for (const auto &block : log_.made) made.push_back(block.first);
  EXPECT_EQ(sizes, made);
  const std::string pieces[] = {"a1234567890123456b", "c", "abc"};
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_EQ(pieces[i] + '\0', std::string(array[i], pieces[i].size() + 1));
  }
  for (int32_t i = 0; i < count; ++i) VYCallStdFree(array[i]);
  VYCallStdFree(array);
  EXPECT_TRUE(log_.live.empty());

  Reset();
  EXPECT_EQ(nullptr, VYSplit(",,", ",", &count));
  EXPECT_EQ(0, log_.allocations);  // no array when there is no piece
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
struct PrintLog {
  std::vector<std::string> formats, lines;
};
PrintLog *g_prints = nullptr;

int RecordPrintf(const char *format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  const int written = vsnprintf(line, sizeof line, format, args);
  va_end(args);
  g_prints->formats.push_back(format);
  g_prints->lines.push_back(line);
  return written;
}

TEST(SplitForArgvTrace, OnePrintfCallPerLineInItsExactFormat) {
  PrintLog prints;
  g_prints = &prints;
  char line[] = "\"p q\" r \"s t\"";
  char *slots[8];
  int32_t result;
  {
    vytest::OsOverride os;
    os->printf = RecordPrintf;
    result = VYSplitForArgv(line, slots, 0);
  }
  g_prints = nullptr;

  EXPECT_EQ(4, result);
  const std::vector<std::string> formats = {"size %d\n", "111...%s\n", "222..%s\n", "222..%s\n",
                                            "222..%s\n"};
  const std::vector<std::string> lines = {"size 13\n", "111...\n", "222..p q\n", "222..r\n",
                                          "222..s t\n"};
  EXPECT_EQ(formats, prints.formats);
  EXPECT_EQ(lines, prints.lines);
}

}  // namespace
