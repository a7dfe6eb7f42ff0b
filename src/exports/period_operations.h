// The compatibility operations on the current module, after the exports have checked the
// host's arguments: the compiled calendar's answers or, in a build with the trace log on,
// the reference algorithms with their trace lines.
#pragma once

#include "abi/options.h"
#include "core/week_mask.h"
#include "hvcalendar/hvcalendar.h"

namespace hv::exports {

void RunCalcTwoDays(const abi::CalcOptions& o, core::WeekMask week, HVRResultCalc& res,
                    double first, double second);
void RunCalcTwoDays2(const abi::CalcOptions& o, core::WeekMask week, HVRResultCalc2& res,
                     double first, double second);
double RunCalcNextWorkDay(const abi::CalcOptions& o, core::WeekMask week, double from);
void RunFCalc(const abi::CalcOptions& o, core::WeekMask week, double start, double end,
              HVRResultCalc& res);
double RunCalcDate(const abi::CalcOptions& o, core::WeekMask week, bool backward, uint8_t unit,
                   int32_t amount, double start);

}  // namespace hv::exports
