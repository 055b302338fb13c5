// The formatting exports with the clock, conversion and strftime of the os table replaced: what
// reaches the runtime, and what comes back when a service fails.
#include <stdint.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/fault_heap.h"
#include "support/os_override.h"

namespace {

// The services in force, restored after each test.
class TimeServices : public ::testing::Test {
 protected:
  void SetUp() override {
    real_strftime_ = os_.saved().strftime;
    calls_.clear();
  }

  struct Call {
    size_t capacity;
    std::string format;
  };
  static std::vector<Call> calls_;
  static int64_t clock_;

  static int FixedClock(int64_t *now) {
    *now = clock_;
    return 0;
  }
  static int BrokenClock(int64_t *) { return -1; }
  static int RefusingConversion(int64_t, struct tm *) { return -1; }
  static size_t RecordingStrftime(char *dest, size_t capacity, const char *format,
                                  const struct tm *tm) {
    calls_.push_back(Call{capacity, format});
    return real_strftime_(dest, capacity, format, tm);
  }
  // A runtime that fills the block with junk when the text does not fit.
  static size_t JunkStrftime(char *dest, size_t capacity, const char *, const struct tm *) {
    memset(dest, '#', capacity);
    return 0;
  }
  vytest::FaultHeap heap_;
  vytest::OsOverride os_;  // over the heap
  static size_t (*real_strftime_)(char *, size_t, const char *, const struct tm *);
};

std::vector<TimeServices::Call> TimeServices::calls_;
int64_t TimeServices::clock_ = 0;
size_t (*TimeServices::real_strftime_)(char *, size_t, const char *, const struct tm *);

TEST_F(TimeServices, TheClockIsReadIn64Bits) {
  setenv("TZ", "UTC0", 1);
  tzset();
  os_->time_now = FixedClock;
  const struct {
    int64_t now;
    const char *expected;
  } cases[] = {
      {2147483647, "2038-01-19 03:14:07"},
      {2147483648, "2038-01-19 03:14:08"},  // past the 32-bit range
      {2222164800, "2040-06-01 12:00:00"},
      {4102444800, "2100-01-01 00:00:00"},
  };
  for (const auto &c : cases) {
    clock_ = c.now;
    char *block = VYGetLocalCurrentTime("%Y-%m-%d %H:%M:%S", 20);
    ASSERT_NE(nullptr, block);
    EXPECT_STREQ(c.expected, block);
    VYCallStdFree(block);
  }
}

TEST_F(TimeServices, AClockThatCannotBeReadGivesNull) {
  os_->time_now = BrokenClock;
  EXPECT_EQ(nullptr, VYGetLocalCurrentTime("%Y", 16));
}

TEST_F(TimeServices, ARefusedConversionGivesTheEmptyText) {
  os_->local_time = RefusingConversion;
  os_->strftime = RecordingStrftime;
  char *given = VYGetLocalFormatTime(12345, "%Y", 8);
  char *current = VYGetLocalCurrentTime("%Y", 8);
  for (char *block : {given, current}) {
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0, memcmp(block, "\0\0\0\0\0\0\0\0", 8));
    VYCallStdFree(block);
  }
  EXPECT_TRUE(calls_.empty());
}

TEST_F(TimeServices, ContentLeftByAFailedFormatIsCleared) {
  os_->strftime = JunkStrftime;
  for (int32_t size : {6, 4096, 256 << 10}) {  // blocks zeroed by the library, one from calloc
    char *block = VYGetLocalFormatTime(0, "%Y", size);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(std::string(static_cast<size_t>(size), '\0'), std::string(block, size));
    VYCallStdFree(block);
  }
}

// The heap of the fixture fills every block with junk: the bytes after the text and its
// terminator are zero all the same, for blocks just large enough and larger.
TEST_F(TimeServices, TheBytesAfterTheTextAreZero) {
  for (int32_t size : {5, 6, 16, 1024, 256 << 10}) {
    for (char *block : {VYGetLocalFormatTime(0, "%Y", size), VYGetLocalCurrentTime("%Y", size)}) {
      ASSERT_NE(nullptr, block);
      EXPECT_EQ(4u, strlen(block)) << "size " << size;
      EXPECT_EQ(std::string(static_cast<size_t>(size) - 4, '\0'), std::string(block + 4, size - 4))
          << "size " << size;
      VYCallStdFree(block);
    }
  }
}

TEST_F(TimeServices, AnExhaustedHeapGivesNull) {
  heap_.FailEvery();
  EXPECT_EQ(nullptr, VYGetLocalFormatTime(0, "%Y", 8));
  EXPECT_EQ(nullptr, VYGetLocalFormatTime(0, "%Y", 4096));
  EXPECT_EQ(nullptr, VYGetLocalCurrentTime("%Y", 8));
}

// strftime sees only checked formats and never a buffer of no bytes.
TEST_F(TimeServices, OnlyCheckedFormatsAndRealBuffersReachTheRuntime) {
  os_->strftime = RecordingStrftime;
  const char *const formats[] = {"%Y", "%e", "%#d", "%", "%Ey", "", "%%"};
  for (int32_t size : {-1, 0, 1, 2, 64}) {
    for (const char *format : formats) {
      VYCallStdFree(VYGetLocalFormatTime(0, format, size));
      VYCallStdFree(VYGetLocalCurrentTime(format, size));
    }
  }
  ASSERT_FALSE(calls_.empty());
  for (const Call &call : calls_) {
    EXPECT_GE(call.capacity, 1u);
    EXPECT_TRUE(call.format == "%Y" || call.format == "%#d" || call.format == "" ||
                call.format == "%%")
        << call.format;
  }
}

}  // namespace
