// Serial dates, as the holiday files and the compatibility interface carry them: days since
// 1899-12-30, the fraction being the time of day. The calendar itself counts in sys_days
// (core/civil.h); this is the one place that knows the serial encoding.
//
// A day number is the whole-day part truncated toward zero; before 1899-12-30 the value
// is negative and its fraction still counts forward from midnight (-1.25 is 1899-12-29
// at 06:00). Calendar fields come from std::chrono's civil calendar.
//
//   double d = MakeDate(2024, 2, 29);        // 45351.0
//   Civil c = CivilOf(d + 0.75);             // {2024, 2, 29}, 18:00 ignored
//   IsoWeekday(d);                           // 4 (Thursday)
//   AddMonths(MakeDate(2023, 1, 31), 1);     // 28 February 2023
#pragma once

#include <chrono>
#include <cstdint>

#include "core/civil.h"

namespace hv::core {

using TDateTime = double;

struct Civil {
  int year;
  unsigned month;  // 1..12
  unsigned day;    // 1..31
};

// Whole-day part, truncated toward zero.
int64_t DayNumber(TDateTime date);
// Time of day as a fraction of a day, 0 <= t < 1.
double TimeOfDay(TDateTime date);
// The TDateTime of a day number and a time of day.
TDateTime Compose(int64_t dayNumber, double timeOfDay);

std::chrono::sys_days SysDaysOf(int64_t dayNumber);
int64_t DayNumberOf(std::chrono::sys_days day);

Civil CivilOf(TDateTime date);
// 1 = Monday ... 7 = Sunday.
unsigned IsoWeekday(TDateTime date);
bool IsValidDate(int year, unsigned month, unsigned day);
// Midnight of a date; throws HV_ERR_DATE_ENCODE for an impossible date.
TDateTime MakeDate(int year, unsigned month, unsigned day);

TDateTime StartOfDay(TDateTime date);  // 00:00:00.000
TDateTime EndOfDay(TDateTime date);    // 23:59:59.999

// Moves by whole days, the time of day kept to the millisecond.
TDateTime AddDays(TDateTime date, int64_t days);
// Moves by whole months, the day cut to the last day of a shorter month, time kept.
TDateTime AddMonths(TDateTime date, int64_t months);

// Finite and within the years 100 to 9999; HV_ERR_ARGUMENT otherwise.
void CheckDateArgument(TDateTime date, const char* what);
bool InSupportedRange(TDateTime date);

}  // namespace hv::core
