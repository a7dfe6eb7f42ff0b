#include "calc/fcalc.h"

#include "calc/calc_two_days.h"
#include "calc/next_work_day.h"

namespace hv::calc {
namespace {

struct Adjusted {
  TDateTime date;
  bool moved;  // onto another day
};

// The date itself, or with `adjust` in calendar mode the first working day on or after it.
Adjusted WorkingDayFrom(const CalcOptions& options, const WeekMask& week, TDateTime date,
                        bool adjust) {
  if (!adjust || options.CalcType != HV_CALC_CALENDAR) return {date, false};
  const TDateTime found = CalcNextWorkDay(options, week, date);
  return {found, DayNumber(found) != DayNumber(date)};
}

}  // namespace

void FCalc(const CalcOptions& options, const WeekMask& week, TDateTime startDate,
           TDateTime endDate, HVRResultCalc& res) {
  const Adjusted first = WorkingDayFrom(options, week, startDate, options.CalcFirstWD);
  CalcTwoDays(options, week, res, first.date, endDate);
  const Adjusted last = WorkingDayFrom(options, week, endDate, options.CalcLastWD);
  res.LastDW_date = last.date;
  res.LastWDisOther = last.moved ? 1 : 0;
  res.FirstWDisOther = first.moved ? 1 : 0;
  res.FirstWD_date = first.date;
}

}  // namespace hv::calc
