// VYDayOfWeek: the day of the week of a Gregorian date.
#include <stdint.h>

#include "VY_Tool.h"

namespace {

// Per month, the weekday shift of its first day within the year's cycle.
constexpr int64_t kMonthOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};

}  // namespace

extern "C" {

VY_API int32_t VY_CALL VYDayOfWeek(int32_t year, int32_t month, int32_t day) {
  if (month < 1 || month > 12) return -1;
  // In 64 bits the sum cannot overflow for any arguments; January and February count to the
  // year before. Division and remainder truncate toward zero, so a negative sum (possible
  // only for years below 0 or days below 1) gives a remainder from -6 to 0.
  const int64_t y = static_cast<int64_t>(year) - (month < 3 ? 1 : 0);
  const int64_t sum = y + y / 4 - y / 100 + y / 400 + kMonthOffset[month - 1] + day;
  return static_cast<int32_t>(sum % 7);
}

}  // extern "C"
