// The period statistics in the 30/360 modes (CalcType 2 US, 3 European): every month of
// 30 days, every year of 360.
#pragma once

#include "exports/literal/literal_dates.h"
#include "hvcalendar/hvcalendar.h"

namespace hv::literal {

// Both modes count a 31st as the 30th; the US mode rolls a second date on the 31st to the
// 1st of the next month instead when the first date lies before the 30th of the same
// month. InPerDays gets the count (one more with CalcFirstDay, wrapping to 16 bits),
// InPerYear and InPerMonth the whole years and months between the counted dates (none
// when the second lies before the first); the other counts 0.
void CalcDayCount360(const CalcOptions& options, HVRResultCalc& res, TDateTime first,
                     TDateTime second);

}  // namespace hv::literal
