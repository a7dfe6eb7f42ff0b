// The period statistics: the frame that picks the counting mode.
#pragma once

#include "exports/literal/literal_dates.h"
#include "abi/options.h"
#include "store/module.h"
#include "hvcalendar/hvcalendar.h"

namespace hv::literal {

// Describes the period from first to second in res, by options.CalcType: 1 calendar
// mode, 2 and 3 the 30/360 modes, anything else leaves res untouched. Ends with the
// trace line "END============CalcTwoDays=================" unless an error ends it first.
//
// A caller that reads only the counts (the searches of CalcDate, on a record of their
// own) passes Entries::Omitted: nothing is appended to InPerExeptionList, which saves a
// string per entry; descriptions are still looked up, so errors stay the same.
enum class Entries { Listed, Omitted };
void CalcTwoDays(store::Module& dm, const CalcOptions& options, const WeekMask& week, HVRResultCalc& res,
                 TDateTime first, TDateTime second, Entries entries = Entries::Listed);

}  // namespace hv::literal
