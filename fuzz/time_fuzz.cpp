// The time helpers on arbitrary arguments, in a process whose time zone is UTC. The input is
// a 32-bit time value, a 32-bit size, year, month and day (32 bits each), then the format.
//
// Properties:
//  - VYGetLocalFormatTime and VYGetLocalCurrentTime, for a size of 1 or more: a block of that
//    size holding a terminated text, every byte behind the terminator 0; a format without any
//    directive that fits comes back unchanged (for a time value from 1970 on);
//  - VYGetLocalFormatTime with "%Y-%m-%d %H:%M:%S" gives the civil date and time of the time
//    value (computed here from the day count, for values of 0 and more);
//  - VYDayOfWeek: for years from 1 and days from 0 the weekday of that date counted from
//    Thursday, 1 January 1970 (a day past the end of a month runs on into the next one);
//    any other arguments run without undefined behaviour.
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include "VY_Tool.h"
#include "fuzz_support.h"
#include "support/civil.h"

namespace {

int32_t Read32(const uint8_t *data) {
  uint32_t value;
  memcpy(&value, data, sizeof value);
  return static_cast<int32_t>(value);
}

std::string CivilText(int64_t t) {
  const int64_t days = t / 86400, secs = t % 86400;
  const vytest::Civil date = vytest::CivilFromDays(days);
  const long long year = date.year, month = date.month, day = date.day;
  char text[160];
  snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", year, month, day,
           static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
           static_cast<long long>(secs % 60));
  return text;
}

// `converts`: whether the moment is one that every platform's local-time conversion takes
// (Windows' refuses times before 1970; the text is then empty).
void CheckBlock(char *block, int32_t size, const std::string &format, bool converts,
                const char *what) {
  if (size < 1) {
    VYCallStdFree(block);
    return;
  }
  FUZZ_CHECK(block != nullptr, "%s gave null for size %d", what, size);
  const size_t length = strnlen(block, static_cast<size_t>(size));
  FUZZ_CHECK(length < static_cast<size_t>(size), "%s: no terminator within %d bytes", what, size);
  for (size_t i = length; i < static_cast<size_t>(size); ++i) {
    FUZZ_CHECK(block[i] == 0, "%s: byte %zu behind the text is not 0", what, i);
  }
  if (converts && format.find('%') == std::string::npos &&
      format.size() < static_cast<size_t>(size)) {
    FUZZ_CHECK(format == block, "%s: a format without directives changed", what);
  }
  VYCallStdFree(block);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
#if defined(_WIN32)
  _putenv_s("TZ", "UTC0");
  _tzset();
#else
  setenv("TZ", "UTC0", 1);
  tzset();
#endif
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 20) return 0;
  const int32_t t = Read32(data);
  int32_t block_size = Read32(data + 4);
  if (block_size > 4096 || block_size < -4096) block_size %= 4097;
  const int32_t year = Read32(data + 8), month = Read32(data + 12), day = Read32(data + 16);
  const std::string format = vytest::Texts(data + 20, size - 20, 1)[0];

  CheckBlock(VYGetLocalFormatTime(t, format.c_str(), block_size), block_size, format, t >= 0,
             "VYGetLocalFormatTime");
  if (data[4] % 16 == 0) {  // the clock now and then
    CheckBlock(VYGetLocalCurrentTime(format.c_str(), block_size), block_size, format, true,
               "VYGetLocalCurrentTime");
  }
  if (t >= 0) {
    char *text = VYGetLocalFormatTime(t, "%Y-%m-%d %H:%M:%S", 20);
    FUZZ_CHECK(text != nullptr && CivilText(t) == text, "time %d as %s, not %s", t,
               text ? text : "(null)", CivilText(t).c_str());
    VYCallStdFree(text);
  }

  const int32_t weekday = VYDayOfWeek(year, month, day);
  const int32_t m = month >= 1 && month <= 12 ? month : 1 + (month & 0x7FFFFFFF) % 12;
  const int32_t y = 1 + (year & 0x7FFFFFFF) % 100000;
  const int32_t d = (day & 0x7FFFFFFF) % 100000;
  const int64_t days = vytest::DaysFromCivil(y, static_cast<unsigned>(m), 1) + d - 1;
  const int32_t expected = vytest::WeekdayFromDays(days);
  FUZZ_CHECK(VYDayOfWeek(y, m, d) == expected, "VYDayOfWeek(%d, %d, %d)", y, m, d);
  (void)weekday;
  return 0;
}
