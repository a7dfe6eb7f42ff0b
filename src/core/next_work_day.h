// The first working day on or after a day, as the next-working-day search judges days
// (Calendar::LookupWorking).
#pragma once

#include <cstdint>
#include <optional>

#include "core/calendar.h"

namespace hv::core {

// Days a search examines at most: ten years from the day given, leap days included.
// A longer run without a working day is no calendar (a week without working days and no
// transferred working day ahead, or holidays on every working day).
inline constexpr int64_t kNextWorkDaySearchDays = 3653;

// The days from `from` (0: the day itself) to the first working day; none when no working
// day lies within kNextWorkDaySearchDays days or before the end of the supported years.
// A query that failed when the calendar was read is raised at the first day that needs it.
std::optional<int64_t> DaysToNextWorkDay(const Calendar& calendar, WeekMask week, Day from);

}  // namespace hv::core
