/* Numbers, pointer arrays and time: today's date, its weekday, digit and byte strings. */
#include <stdio.h>

#include "host.h"

/* Each time text is tested for null before printing, and released either way. */
void tour_numbers(void) {
  VY_RESOLVE(void, VYCallStdFree, release, (void *));
  VY_RESOLVE(char *, VYGetLocalCurrentTime, current_time, (const char *, int32_t));
  VY_RESOLVE(char *, VYGetLocalFormatTime, format_time, (int32_t, const char *, int32_t));
  VY_RESOLVE(int32_t, VYDayOfWeek, day_of_week, (int32_t, int32_t, int32_t));
  VY_RESOLVE(int64_t, VYStringToInt, string_to_int, (const char *, int32_t));
  VY_RESOLVE(int32_t, VYCharArrayToInt, bytes_to_int, (const unsigned char *, int32_t));
  VY_RESOLVE(void, VYUniquePArray, unique, (void **, int32_t));
  /* Indexed by the result of VYDayOfWeek, so Sunday must stay at 0. */
  static const char *const kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

  printf("\n== Numbers and time\n");
  char *now = current_time("%Y-%m-%d %H:%M:%S", 32);
  printf("local time now: %s\n", now != NULL ? now : "(no clock)");
  release(now);

  /* Today's date as digits, taken apart with VYStringToInt and given to VYDayOfWeek. */
  char *digits = current_time("%Y%m%d", 9);
  /* The fixed offsets below need all eight digits, so an empty text is skipped like a null one. */
  if (digits != NULL && digits[0] != '\0') {
    /* The count ends each field, as nothing separates them: "20240229" gives 2024, 2 and 29. */
    const int32_t year = (int32_t)string_to_int(digits, 4);
    const int32_t month = (int32_t)string_to_int(digits + 4, 2);
    const int32_t day = (int32_t)string_to_int(digits + 6, 2);
    const int32_t weekday = day_of_week(year, month, day);
    printf("today, %s, is a %s\n", digits, weekday >= 0 ? kWeekdays[weekday] : "(unknown day)");
  }
  release(digits);

  /* Local time, so zones west of Greenwich can show 31 December 1969. */
  char *epoch = format_time(0, "%A %d %B %Y, %H:%M", 64);
  printf("moment 0 in local time: %s\n", epoch != NULL ? epoch : "(no memory)");
  release(epoch);
  char *unknown = format_time(0, "%F", 16); /* not known to every runtime: empty text */
  printf("with %%F: \"%s\"\n", unknown != NULL ? unknown : "(no memory)");
  release(unknown);

  /* The largest int64_t, 2^63 - 1, has exactly 19 digits. */
  printf("VYStringToInt(\"9223372036854775807\", 19) = %lld\n",
         (long long)string_to_int("9223372036854775807", 19));
  printf("VYStringToInt(\"123\", 2) = %lld\n", (long long)string_to_int("123", 2));
  {
    const unsigned char bytes[] = {0x12, 0x34, 0x56, 0x78};
    /* Going through uint32_t first keeps a negative result from being sign-extended where long has
       64 bits. */
    printf("VYCharArrayToInt(12 34 56 78) = 0x%08lX\n",
           (unsigned long)(uint32_t)bytes_to_int(bytes, 4));
  }
  {
    int a = 0, b = 0;
    /* The entries differ by address, not by value: a and b both hold 0. */
    void *entries[] = {&a, &b, &a, NULL, &b, &a};
    int i;
    unique(entries, 6);
    printf("VYUniquePArray(a, b, a, null, b, a) ->");
    /* The call returns no count, so all six slots are shown, and whatever is neither &a nor &b
       prints as null. */
    for (i = 0; i < 6; ++i) {
      printf(" %s", entries[i] == &a ? "a" : entries[i] == &b ? "b" : "null");
    }
    printf("\n");
  }
}
