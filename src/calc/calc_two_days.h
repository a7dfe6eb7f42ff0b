// The period statistics: the frame that picks the counting mode.
#pragma once

#include "calc/dates.h"
#include "calc/options.h"
#include "hvcalendar/hvcalendar.h"

namespace hv::calc {

// Describes the period from first to second in res, by options.CalcType: 1 calendar
// mode, 2 and 3 the 30/360 modes, anything else leaves res untouched. Ends with the
// trace line "END============CalcTwoDays=================" unless an error ends it first.
//
// A caller that reads only the counts (the searches of CalcDate, on a record of their
// own) passes Entries::Omitted: nothing is appended to InPerExeptionList, which saves a
// string per entry; descriptions are still looked up, so errors stay the same.
enum class Entries { Listed, Omitted };
void CalcTwoDays(const CalcOptions& options, const WeekMask& week, HVRResultCalc& res,
                 TDateTime first, TDateTime second, Entries entries = Entries::Listed);

}  // namespace hv::calc
