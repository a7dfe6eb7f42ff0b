// Moving a date by calendar days, working days, days off, weeks, months or years.
#pragma once

#include <cstdint>

#include "exports/literal/literal_dates.h"
#include "abi/date_units.h"
#include "abi/options.h"
#include "store/module.h"

namespace hv::literal {

using namespace abi;  // the units

// The most days a counted period may have: its day counts are 16-bit.
inline constexpr int64_t kMaxCountedPeriodDays = 65535;

// startDate moved by amount units, towards earlier dates when backward.
//  - Calendar units (days, weeks, months, years): plain date arithmetic with the time of
//    day kept; a negative amount moves the other way; CalcFirstDay adds one day.
//  - Working days and days off: the first day, moving away from startDate, at which the
//    period statistics between startDate and it count amount such days; an amount of 0
//    or less leaves startDate as it is.
// Errors: HV_ERR_ARGUMENT for a unit above 5 or a result outside the years 100 to 9999;
// HV_ERR_LIMIT for a counted unit outside calendar mode, one whose period would hold
// more days than the 16-bit counts can, or a search that counts nothing more over ten
// years (3653 days).
TDateTime CalcDate(store::Module& dm, const CalcOptions& options, const WeekMask& week, bool backward,
                   uint8_t unit, int32_t amount, TDateTime startDate);

}  // namespace hv::literal
