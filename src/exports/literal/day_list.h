// The day-by-day classification of a period (CalcTwoDays2): one item per day with its
// kind, reason and name, and the index lists of working, non-working and pre-holiday days.
#pragma once

#include "exports/literal/literal_dates.h"
#include "abi/options.h"
#include "store/module.h"
#include "hvcalendar/hvcalendar.h"

namespace hv::literal {

// Layers, later ones winning on the same day: the week mask, the recurring holidays, the
// transferred working days, the transferred days off. Then every working day followed by
// a non-working day of the period becomes a pre-holiday day.
//
// DaysCount is written first; a negative one fails with HV_ERR_RANGE and nothing else is
// written. PeriodList is set to DaysCount items (existing items keep a Name this call does
// not replace); the index lists are appended to and their lengths give the two counts.
void CalcTwoDays2(store::Module& dm, const CalcOptions& options, const WeekMask& week, HVRResultCalc2& res,
                  TDateTime first, TDateTime second);

}  // namespace hv::literal
