// Civil dates of the calendar: std::chrono's sys_days for days, year_month_day for fields.
//
//   Day d = MakeDay(2024, 2, 29);          // throws HV_ERR_DATE_ENCODE for 2023
//   IsoWeekday(d);                         // 4 (Thursday)
//   AddMonthsClamped(MakeDay(2023, 1, 31), 1) == MakeDay(2023, 2, 28)
#pragma once

#include <chrono>
#include <cstdint>

namespace hv::core {

using Day = std::chrono::sys_days;

// 1 = Monday ... 7 = Sunday.
inline unsigned IsoWeekday(Day d) { return std::chrono::weekday{d}.iso_encoding(); }

inline int YearOf(Day d) { return static_cast<int>(std::chrono::year_month_day{d}.year()); }

inline int64_t DaysBetween(Day from, Day to) { return (to - from).count(); }

inline Day AddDays(Day d, int64_t n) {
  return d + std::chrono::days{static_cast<std::chrono::days::rep>(n)};
}

// Days of a month; month 1..12.
unsigned DaysInMonth(int year, unsigned month);

constexpr bool IsLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The day; HV_ERR_DATE_ENCODE when the fields form no date (29 February of a common year,
// 31 April, a month 13, a day 0), naming them.
Day MakeDay(int64_t year, int64_t month, int64_t day);

// Moves by whole months, the day cut to the last day of a shorter month.
Day AddMonthsClamped(Day d, int64_t months);

// Years 100-01-01 .. 9999-12-31, the dates the library computes with.
inline constexpr Day kFirstSupportedDay =
    std::chrono::sys_days{std::chrono::year{100} / std::chrono::January / 1};
inline constexpr Day kLastSupportedDay =
    std::chrono::sys_days{std::chrono::year{9999} / std::chrono::December / 31};

}  // namespace hv::core
