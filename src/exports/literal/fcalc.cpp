#include "exports/literal/fcalc.h"

#include "exports/literal/calc_two_days.h"
#include "exports/literal/next_work_day.h"

namespace hv::literal {
namespace {

struct Adjusted {
  TDateTime date;
  bool moved;  // onto another day
};

// The date itself, or with `adjust` in calendar mode the first working day on or after it.
Adjusted WorkingDayFrom(store::Module& dm, const CalcOptions& options, const WeekMask& week, TDateTime date,
                        bool adjust) {
  if (!adjust || options.CalcType != HV_CALC_CALENDAR) return {date, false};
  const TDateTime found = CalcNextWorkDay(dm, options, week, date);
  return {found, DayNumber(found) != DayNumber(date)};
}

}  // namespace

void FCalc(store::Module& dm, const CalcOptions& options, const WeekMask& week, TDateTime startDate,
           TDateTime endDate, HVRResultCalc& res) {
  const Adjusted first = WorkingDayFrom(dm, options, week, startDate, options.CalcFirstWD);
  CalcTwoDays(dm, options, week, res, first.date, endDate);
  const Adjusted last = WorkingDayFrom(dm, options, week, endDate, options.CalcLastWD);
  res.LastDW_date = last.date;
  res.LastWDisOther = last.moved ? 1 : 0;
  res.FirstWDisOther = first.moved ? 1 : 0;
  res.FirstWD_date = first.date;
}

}  // namespace hv::literal
