// The first working day on or after a date, asked of the store one day at a time.
#pragma once

#include <cstdint>

#include "exports/literal/literal_dates.h"
#include "abi/options.h"
#include "store/module.h"

namespace hv::literal {

// Days the search examines at most: ten years from the day given, leap days included.
inline constexpr int64_t kNextWorkDaySearchDays = 3653;

// The first day from fromDate on (fromDate itself first) that is a working day in
// options.country, at the time of day of fromDate. Throws HV_ERR_LIMIT when none lies
// within kNextWorkDaySearchDays days or before the end of the year 9999.
TDateTime CalcNextWorkDay(store::Module& dm, const CalcOptions& options, const WeekMask& week, TDateTime fromDate);

}  // namespace hv::literal
