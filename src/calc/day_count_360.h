// The 30/360 day-count modes of the period statistics: every month counts 30 days.
#pragma once

#include "calc/dates.h"
#include "calc/options.h"
#include "hvcalendar/hvcalendar.h"

namespace hv::calc {

// CalcType 2 (30/360: a 31st after a first date below the 30th in the same month rolls to
// the 1st of the next month) and 3 (30E/360: every 31st counts as the 30th).
//   mode 2, 15 March 2021 .. 31 March 2021  -> 16 days
//   mode 3, 15 March 2021 .. 31 March 2021  -> 15 days
// Writes InPerDays (modulo 65536, one more with CalcFirstDay), zeroes the week and
// working-day counts, and sets InPerYear / InPerMonth to the whole years and the months
// beyond them between the adjusted dates (0 when the second lies before the first).
void CalcDayCount360(const CalcOptions& options, HVRResultCalc& res, TDateTime first,
                     TDateTime second);

}  // namespace hv::calc
