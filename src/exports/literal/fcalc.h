// The period statistics with the start, and on request the end, moved onto working days.
#pragma once

#include "exports/literal/literal_dates.h"
#include "abi/options.h"
#include "store/module.h"
#include "hvcalendar/hvcalendar.h"

namespace hv::literal {

// CalcTwoDays from the start (or, with CalcFirstWD in calendar mode, the first working day
// on or after it) to the unchanged end; then LastDW_date (with CalcLastWD in calendar
// mode, the first working day on or after the end), LastWDisOther, FirstWDisOther and
// FirstWD_date, in this order. A flag is True when its working day is another day than
// the date given. A failure leaves what was written before it.
void FCalc(store::Module& dm, const CalcOptions& options, const WeekMask& week, TDateTime startDate,
           TDateTime endDate, HVRResultCalc& res);

}  // namespace hv::literal
