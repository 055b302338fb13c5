#include <stdint.h>

#include <gtest/gtest.h>

#include "VY_Tool.h"
#include "support/civil.h"

namespace {

using vytest::DaysFromCivil;
using vytest::WeekdayFromDays;

TEST(DayOfWeek, Examples) {
  struct Case {
    int32_t year, month, day, expected;
  } cases[] = {
      {1970, 1, 1, 4},   {2000, 2, 29, 2}, {2000, 3, 1, 3}, {1900, 3, 1, 4},
      {1600, 1, 1, 6},   {1, 1, 1, 1},     {2024, 1, 0, 0},  // 31 December 2023
      {2024, 3, 0, 4},                                       // 29 February 2024
      {2024, 12, 32, 3},                                     // 1 January 2025
      {-1, 1, 1, -1},  // the sum is -1 and the remainder keeps its sign
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.expected, VYDayOfWeek(c.year, c.month, c.day))
        << c.year << '-' << c.month << '-' << c.day;
  }
}

// Every day of the years 1 to 9999 against the calendar.
TEST(DayOfWeek, EveryDayOfTheYears1To9999) {
  int64_t days = DaysFromCivil(1, 1, 1);
  const unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int mismatches = 0;
  for (int32_t year = 1; year <= 9999; ++year) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    for (int32_t month = 1; month <= 12; ++month) {
      const unsigned length = lengths[month - 1] + (month == 2 && leap ? 1 : 0);
      for (int32_t day = 1; day <= static_cast<int32_t>(length); ++day, ++days) {
        const int32_t got = VYDayOfWeek(year, month, day);
        if (got != WeekdayFromDays(days) && ++mismatches <= 10) {
          ADD_FAILURE() << year << '-' << month << '-' << day << ": " << got;
        }
      }
    }
  }
  EXPECT_EQ(days, DaysFromCivil(10000, 1, 1));
  EXPECT_EQ(0, mismatches);
}

TEST(DayOfWeek, MonthsOutsideTheYearGiveMinusOne) {
  for (int32_t month : {0, 13, -1, 100, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(-1, VYDayOfWeek(2024, month, 1)) << month;
  }
}

// Years and days far beyond the calendar's use: for years from 0 (March on) and days from 1 the
// result is the weekday that the day count gives, without overflow at the extremes.
TEST(DayOfWeek, LargeYearsAndDaysStayInRange) {
  const int32_t years[] = {0, 1, 9999, 10000, 1 << 30, INT32_MAX - 1, INT32_MAX};
  const int32_t days[] = {1, 28, 31, 32, 366, 1 << 30, INT32_MAX};
  for (int32_t year : years) {
    for (int32_t month = 1; month <= 12; ++month) {
      for (int32_t day : days) {
        const int32_t got = VYDayOfWeek(year, month, day);
        ASSERT_GE(got, 0) << year << '-' << month << '-' << day;
        ASSERT_LE(got, 6) << year << '-' << month << '-' << day;
        if (year == 0 && month < 3) continue;  // the year before 0 is counted as year 0 - 1
        const int64_t count = DaysFromCivil(year, static_cast<unsigned>(month), 1) + day - 1;
        EXPECT_EQ(WeekdayFromDays(count), got) << year << '-' << month << '-' << day;
      }
    }
  }
}

// Below year 0 the sum can be negative and the remainder then keeps its sign (-6 to 0); at the
// smallest year the sum is far outside 32 bits. The header names two of these results: a day far
// below 1 (the weekday minus 7) and a year below 0 (no weekday).
TEST(DayOfWeek, NegativeYearsKeepTheRemaindersSign) {
  struct Case {
    int32_t year, month, day, expected;
  } cases[] = {
      {-1, 1, 1, -1},  {-2, 1, 1, -2},        {-400, 3, 1, -4},      {-1, 3, 1, 2},
      {-1, 12, 31, 6}, {INT32_MIN, 1, 1, -4}, {INT32_MIN, 3, 1, -1}, {INT32_MIN, 12, 31, -4},
      {-5, 3, 1, -3},  {1, 1, -5, -5},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.expected, VYDayOfWeek(c.year, c.month, c.day))
        << c.year << '-' << c.month << '-' << c.day;
  }
}

}  // namespace
