// The calendar mode of the period statistics (CalcType 1): the week mask, the country's
// recurring holidays and its dated transfers.
#pragma once

#include "calc/dates.h"
#include "calc/options.h"
#include "hvcalendar/hvcalendar.h"

namespace hv::calc {

// listEntries false: the counts alone, InPerExeptionList left as it is.
void CalcCalendarMode(const CalcOptions& options, const WeekMask& week, HVRResultCalc& res,
                      TDateTime first, TDateTime second, bool listEntries = true);

}  // namespace hv::calc
