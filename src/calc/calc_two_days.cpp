#include "calc/calc_two_days.h"

#include "calc/calendar_mode.h"
#include "calc/day_count_360.h"
#include "diag/uLightLoger.h"

namespace hv::calc {

void CalcTwoDays(const CalcOptions& options, const WeekMask& week, HVRResultCalc& res,
                 TDateTime first, TDateTime second, Entries entries) {
  if (options.CalcType == HV_CALC_CALENDAR) {
    CalcCalendarMode(options, week, res, first, second, entries == Entries::Listed);
  } else if (options.CalcType == HV_CALC_30360 || options.CalcType == HV_CALC_30E360) {
    CalcDayCount360(options, res, first, second);
  }
  HV_TRACE(u"END============CalcTwoDays=================");
}

}  // namespace hv::calc
