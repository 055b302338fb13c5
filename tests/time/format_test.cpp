#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/civil.h"

namespace {

// Sets the time zone of this process for the runtime's local-time conversion.
void SetTimeZone(const char *tz) {
#ifdef _WIN32
  const std::string assignment = std::string("TZ=") + tz;
  _putenv(assignment.c_str());
  _tzset();
#else
  setenv("TZ", tz, 1);
  tzset();
#endif
}

// "YYYY-MM-DD hh:mm:ss" of a moment in UTC, from the tests' own calendar arithmetic.
std::string UtcText(int64_t moment) {
  const int64_t days = (moment >= 0 ? moment : moment - 86399) / 86400;
  const int64_t seconds = moment - days * 86400;
  const vytest::Civil date = vytest::CivilFromDays(days);
  char text[64];
  snprintf(text, sizeof text, "%04lld-%02u-%02u %02d:%02d:%02d", static_cast<long long>(date.year),
           date.month, date.day, static_cast<int>(seconds / 3600),
           static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

// The block's `size` bytes: the text, then nothing but zeros.
::testing::AssertionResult HoldsText(const char *block, int32_t size, const std::string &text) {
  if (block == nullptr) return ::testing::AssertionFailure() << "null block";
  const std::string bytes(block, static_cast<size_t>(size));
  std::string expected = text;
  expected.resize(static_cast<size_t>(size), '\0');
  if (bytes == expected) return ::testing::AssertionSuccess();
  std::string shown;
  for (char c : bytes) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return ::testing::AssertionFailure()
         << "block holds \"" << shown << "\", expected \"" << text << "\" and zeros";
}

constexpr char kStamp[] = "%Y-%m-%d %H:%M:%S";

// Every test here formats in UTC, set for the whole process.
class LocalTimeUtc : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SetTimeZone("UTC0"); }
};

TEST_F(LocalTimeUtc, FormatsMomentsAsLocalTime) {
  struct Case {
    int32_t time;
    const char *format;
    int32_t size;
    std::string expected;
  } cases[] = {
      {0, kStamp, 20, "1970-01-01 00:00:00"},
      {0, "%Y", 16, "1970"},  // the bytes after the text are all 0
      {1720163289, kStamp, 64, "2024-07-05 07:08:09"},
      {INT32_MAX, kStamp, 20, "2038-01-19 03:14:07"},
      {951782400, "%d.%m.%y %j %w %a %b", 32, "29.02.00 060 2 Tue Feb"},
      {0, "%%Y=%Y", 16, "%Y=1970"},
      {0, "plain text", 11, "plain text"},
      {0, "", 4, ""},
      {0, "%#Y", 8, "1970"},  // the '#' flag is known to both runtimes
      {1720163289, "%H%M%S", 7, "070809"},
  };
  for (const Case &c : cases) {
    char *block = VYGetLocalFormatTime(c.time, c.format, c.size);
    EXPECT_TRUE(HoldsText(block, c.size, c.expected)) << c.format;
    VYCallStdFree(block);
  }
}

// The text and its terminator need size bytes; with fewer the block holds the empty text.
TEST_F(LocalTimeUtc, TextsThatDoNotFitGiveTheEmptyText) {
  struct Case {
    const char *format;
    int32_t size;
    std::string expected;
  } cases[] = {
      {"%Y-%m-%d", 11, "1970-01-01"},
      {"%Y-%m-%d", 10, ""},
      {"%Y-%m-%d", 1, ""},
      {"%Y", 5, "1970"},
      {"%Y", 4, ""},
      {"x", 1, ""},
      {"x", 2, "x"},
      {"%A %B", 16, ""},
      {"%A %B", 17, "Thursday January"},
  };
  for (const Case &c : cases) {
    char *block = VYGetLocalFormatTime(0, c.format, c.size);
    EXPECT_TRUE(HoldsText(block, c.size, c.expected)) << c.format << " in " << c.size;
    VYCallStdFree(block);
  }
  char *block = VYGetLocalCurrentTime("%Y-%m-%d", 10);
  EXPECT_TRUE(HoldsText(block, 10, ""));
  VYCallStdFree(block);
}

TEST_F(LocalTimeUtc, SizesBelowOneAndNullFormatsGiveNull) {
  for (int32_t size : {0, -1, INT32_MIN}) {
    EXPECT_EQ(nullptr, VYGetLocalFormatTime(0, "%Y", size)) << size;
    EXPECT_EQ(nullptr, VYGetLocalCurrentTime("%Y", size)) << size;
  }
  EXPECT_EQ(nullptr, VYGetLocalFormatTime(0, nullptr, 16));
  EXPECT_EQ(nullptr, VYGetLocalCurrentTime(nullptr, 16));
}

// Directives outside the set that both platforms' runtimes know never reach the runtime: the
// whole text is empty, on both builds.
TEST_F(LocalTimeUtc, UnknownDirectivesGiveTheEmptyText) {
  const char *const formats[] = {"%e",     "%F",   "%T",    "%D",   "%C",   "%s",    "%n",
                                 "%t",     "%u",   "%V",    "%G",   "%g",   "%h",    "%k",
                                 "%l",     "%P",   "%r",    "%R",   "%+",   "%Ey",   "%Od",
                                 "%-d",    "%_d",  "%0d",   "%5Y",  "%##d", "%#",    "%",
                                 "year %", "%Y %", "%Y-%q", "%Y%F", "%#e",  "%\x80", "ok %% %e"};
  for (const char *format : formats) {
    char *block = VYGetLocalFormatTime(1720163289, format, 32);
    EXPECT_TRUE(HoldsText(block, 32, "")) << format;
    VYCallStdFree(block);
    block = VYGetLocalCurrentTime(format, 32);
    EXPECT_TRUE(HoldsText(block, 32, "")) << format;
    VYCallStdFree(block);
  }
}

// Every known directive, with and without the flag, gives some text.
TEST_F(LocalTimeUtc, KnownDirectivesGiveText) {
  for (const char *conversion = "aAbBcdHIjmMpSUwWxXyY%"; *conversion != '\0'; ++conversion) {
    for (const char *flag : {"", "#"}) {
      const std::string format = std::string("%") + flag + *conversion;
      char *block = VYGetLocalFormatTime(1720163289, format.c_str(), 64);
      ASSERT_NE(nullptr, block);
      EXPECT_NE('\0', block[0]) << format;
      VYCallStdFree(block);
    }
  }
  for (const char *format : {"%z", "%Z", "%#z", "%#Z"}) {  // the zone's name may be empty
    char *block = VYGetLocalFormatTime(0, format, 64);
    EXPECT_NE(nullptr, block) << format;
    VYCallStdFree(block);
  }
#if !defined(_WIN32)
  char *zone = VYGetLocalFormatTime(0, "%z %Z", 32);  // the C library names the zone
  ASSERT_NE(nullptr, zone);
  EXPECT_STREQ("+0000 UTC", zone);
  VYCallStdFree(zone);
#endif
}

// Before 1970 the Windows runtime refuses the conversion, and the block holds the empty text;
// the Linux runtime converts such moments.
TEST_F(LocalTimeUtc, MomentsBefore1970) {
  for (int32_t time : {-1, -86400, INT32_MIN}) {
    char *block = VYGetLocalFormatTime(time, kStamp, 32);
#ifdef _WIN32
    EXPECT_TRUE(HoldsText(block, 32, "")) << time;
#else
    EXPECT_TRUE(HoldsText(block, 32, UtcText(time))) << time;
#endif
    VYCallStdFree(block);
  }
}

TEST_F(LocalTimeUtc, CurrentTimeIsThePresentMoment) {
  const int64_t before = static_cast<int64_t>(time(nullptr));
  char *first = VYGetLocalCurrentTime(kStamp, 20);
  char *second = VYGetLocalCurrentTime(kStamp, 20);
  const int64_t after = static_cast<int64_t>(time(nullptr));
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first, second);  // two blocks
  bool matched = false;
  for (int64_t t = before; t <= after && !matched; ++t) matched = UtcText(t) == first;
  EXPECT_TRUE(matched) << first << " is not between " << UtcText(before) << " and "
                       << UtcText(after);
  VYCallStdFree(first);
  VYCallStdFree(second);

  char *year = VYGetLocalCurrentTime("%Y", 16);
  EXPECT_TRUE(HoldsText(year, 16, UtcText(after).substr(0, 4)) ||
              HoldsText(year, 16, UtcText(before).substr(0, 4)));
  VYCallStdFree(year);
}

// Many threads at once, each formatting its own moments: every text is its own moment's.
TEST_F(LocalTimeUtc, ManyThreadsEachGetTheirOwnMoment) {
  const int kThreads = 16;
  const int kRounds = 2000;
  std::atomic<int> wrong{0};
  std::atomic<int> checked{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong, &checked] {
      uint32_t state = 2463534242u + static_cast<uint32_t>(t) * 7919u;
      for (int round = 0; round < kRounds; ++round) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int32_t moment = static_cast<int32_t>(state & 0x7FFFFFFFu);
        char *block = VYGetLocalFormatTime(moment, kStamp, 20);
        if (block == nullptr || UtcText(moment) != block) ++wrong;
        ++checked;
        VYCallStdFree(block);
      }
    });
  }
  for (std::thread &thread : threads) thread.join();
  EXPECT_EQ(kThreads * kRounds, checked.load());
  EXPECT_EQ(0, wrong.load());
}

}  // namespace
