// Proleptic Gregorian calendar arithmetic on day counts, the reference of the time tests and
// the time fuzz target: days since 1970-01-01 for a date and back (Howard Hinnant's algorithms,
// exact for every 64-bit year that fits).
#ifndef VY_TESTS_SUPPORT_CIVIL_H
#define VY_TESTS_SUPPORT_CIVIL_H

#include <stdint.h>

namespace vytest {

inline int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
  int64_t year;
  unsigned month, day;
};

inline Civil CivilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned day = doy - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  return Civil{static_cast<int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// 0 for Sunday to 6 for Saturday; 1970-01-01 was a Thursday.
inline int WeekdayFromDays(int64_t days) {
  const int64_t r = (days + 4) % 7;
  return static_cast<int>(r < 0 ? r + 7 : r);
}

}  // namespace vytest

#endif  // VY_TESTS_SUPPORT_CIVIL_H
