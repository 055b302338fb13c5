// Local time in several time zones and under a clock past 2038, each in a child process of
// this test program: the zone and the clock belong to the whole process.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/process.h"

namespace {

constexpr char kStamp[] = "%Y-%m-%d %H:%M:%S";

struct ZoneCase {
  const char *tz;
  int32_t moment;
  const char *expected;
};

// Zones in the form that both runtimes read from TZ: a name, the offset west of UTC, and for
// EST5EDT the US daylight-saving rules.
constexpr ZoneCase kZoneCases[] = {
    {"UTC0", 0, "1970-01-01 00:00:00"},
    {"UTC0", 1720163289, "2024-07-05 07:08:09"},
    {"JST-9", 0, "1970-01-01 09:00:00"},
    {"JST-9", 1720163289, "2024-07-05 16:08:09"},
    {"EST5EDT", 0, "1969-12-31 19:00:00"},
    {"EST5EDT", 1704067200, "2023-12-31 19:00:00"},
    {"EST5EDT", 1720163289, "2024-07-05 03:08:09"},  // daylight-saving time
    {"IST-5:30", 1720163289, "2024-07-05 12:38:09"},
};

constexpr const char *kZones[] = {"UTC0", "JST-9", "EST5EDT", "IST-5:30"};

TEST(TimeZones, MomentsAreFormattedInTheProcessZone) {
  for (const char *zone : kZones) {
    const vytest::ChildResult child =
        vytest::RunSelf("TimeZoneChild.*", {std::string("TZ=") + zone});
    ASSERT_TRUE(child.started()) << child.why;
    EXPECT_TRUE(child.Passed()) << child << " in TZ=" << zone << " (output above)";
  }
}

TEST(TimeZoneChild, FormatsInItsZone) {
  if (!vytest::IsSelfChild()) GTEST_SKIP() << "runs in the child processes of TimeZones.*";
  const char *zone = getenv("TZ");
  ASSERT_NE(nullptr, zone);
  int matched = 0;
  for (const ZoneCase &c : kZoneCases) {
    if (strcmp(c.tz, zone) != 0) continue;
    ++matched;
    char *block = VYGetLocalFormatTime(c.moment, kStamp, 20);
    ASSERT_NE(nullptr, block);
    EXPECT_STREQ(c.expected, block) << "TZ=" << zone << ", moment " << c.moment;
    VYCallStdFree(block);
  }
  EXPECT_GT(matched, 0) << "no cases for TZ=" << zone;

  // The present moment is converted in the same zone: it reads as the moment of the clock.
  bool same = false;
  for (int attempt = 0; attempt < 5 && !same; ++attempt) {  // a second may tick in between
    const int32_t now = static_cast<int32_t>(time(nullptr));
    char *current = VYGetLocalCurrentTime(kStamp, 20);
    char *given = VYGetLocalFormatTime(now, kStamp, 20);
    ASSERT_NE(nullptr, current);
    ASSERT_NE(nullptr, given);
    same = strcmp(current, given) == 0;
    VYCallStdFree(current);
    VYCallStdFree(given);
  }
  EXPECT_TRUE(same);
}

// The clock is read in 64 bits: in a process whose clock says 2040 the present moment is still
// formatted (a 32-bit clock gives up after 19 January 2038).
TEST(Clock, WorksAfter2038) {
#ifdef _WIN32
  GTEST_SKIP() << "the clock of a Windows process cannot be moved from here (faketime reaches "
                  "Linux processes only); the native suites cover this";
#else
  std::string asan = getenv("ASAN_OPTIONS") != nullptr ? getenv("ASAN_OPTIONS") : "";
  asan += std::string(asan.empty() ? "" : ":") + "verify_asan_link_order=0";
  const vytest::ChildResult child = vytest::RunSelf(
      "ClockChild.*", {"TZ=UTC0", "FAKETIME_DONT_FAKE_MONOTONIC=1", "ASAN_OPTIONS=" + asan},
      vytest::kChildLimit, "faketime", {"-f", "@2040-06-01 12:00:00"});
  if (!child.started()) GTEST_SKIP() << "faketime is needed: " << child.why;
  EXPECT_TRUE(child.Passed()) << child << " with its clock in 2040 (output above)";
#endif
}

TEST(ClockChild, FormatsThePresentIn2040) {
  if (!vytest::IsSelfChild()) GTEST_SKIP() << "runs in the child process of Clock.WorksAfter2038";
  const long long now = static_cast<long long>(time(nullptr));
  ASSERT_GT(now, 2147483647LL) << "the child's clock was not moved past 2038";
  char *today = VYGetLocalCurrentTime("%Y-%m-%d", 11);
  ASSERT_NE(nullptr, today);
  EXPECT_STREQ("2040-06-01", today);
  VYCallStdFree(today);
}

}  // namespace
