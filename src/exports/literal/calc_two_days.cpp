#include "exports/literal/calc_two_days.h"

#include "exports/literal/calendar_mode.h"
#include "exports/literal/day_count_360.h"
#include "exports/trace_log.h"

namespace hv::literal {

void CalcTwoDays(store::Module& dm, const CalcOptions& options, const WeekMask& week, HVRResultCalc& res,
                 TDateTime first, TDateTime second, Entries entries) {
  if (options.CalcType == HV_CALC_CALENDAR) {
    CalcCalendarMode(dm, options, week, res, first, second, entries == Entries::Listed);
  } else if (options.CalcType == HV_CALC_30360 || options.CalcType == HV_CALC_30E360) {
    CalcDayCount360(options, res, first, second);
  }
  HV_TRACE(u"END============CalcTwoDays=================");
}

}  // namespace hv::literal
