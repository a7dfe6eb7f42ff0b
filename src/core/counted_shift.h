// Moving a day by a number of working days or days off, as the period statistics count
// them between the day and the candidates.
#pragma once

#include <cstdint>

#include "core/calendar.h"
#include "core/period_stats.h"

namespace hv::core {

// The most days a counted period may have: its day counts are 16-bit.
inline constexpr int64_t kMaxCountedPeriodDays = 65535;

struct CountedShift {
  Day start;
  bool backward = false;
  bool workingDays = true;   // else days off
  bool countFirstDay = true; // the first day of each counted period belongs to it
  int32_t amount = 0;
  WeekMask week;
  uint8_t firstDayOfWeek = 2;
  bool withNames = false;    // the statistics read the names too (and fail when they can't)
  std::u16string_view lang;
};

// The days from the start to the first day, moving away from it, at which the statistics
// between the start and that day count `amount` such days; 0 for an amount of 0 or less.
// Candidates move in steps of 50, 25, 15, 5 and 1 days while more than 100, 50, 30, 10
// and 0 remain to be counted; no step passes the amount, as a day adds at most one.
// Errors: HV_ERR_ARGUMENT when the day would lie outside the supported years; HV_ERR_LIMIT
// when the period would outgrow the 16-bit counts, or ten years (3653 days) count nothing
// more; and what the statistics raise.
int64_t DaysToCountedShift(const Calendar& calendar, const CountedShift& shift);

}  // namespace hv::core
