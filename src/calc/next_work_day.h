// The first working day on or after a date, asked of the store one day at a time.
#pragma once

#include <cstdint>

#include "calc/dates.h"
#include "calc/options.h"

namespace hv::calc {

// Days a search examines at most: ten years from the date given, leap days included.
// A longer run without a working day is no calendar (a week without working days and no
// transferred working day ahead, or holidays on every working day).
inline constexpr int64_t kNextWorkDaySearchDays = 3653;

// The first day from fromDate on (fromDate itself first) that is a working day in
// options.country, at the time of day of fromDate. Throws HV_ERR_LIMIT when none lies
// within kNextWorkDaySearchDays days or before the end of the year 9999.
TDateTime CalcNextWorkDay(const CalcOptions& options, const WeekMask& week, TDateTime fromDate);

}  // namespace hv::calc
