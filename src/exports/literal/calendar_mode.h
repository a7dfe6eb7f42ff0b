// The calendar mode of the period statistics (CalcType 1): the week mask, the country's
// recurring holidays and its dated transfers.
#pragma once

#include "exports/literal/literal_dates.h"
#include "abi/options.h"
#include "store/module.h"
#include "hvcalendar/hvcalendar.h"

namespace hv::literal {

// listEntries false: the counts alone, InPerExeptionList left as it is.
void CalcCalendarMode(store::Module& dm, const CalcOptions& options, const WeekMask& week, HVRResultCalc& res,
                      TDateTime first, TDateTime second, bool listEntries = true);

}  // namespace hv::literal
