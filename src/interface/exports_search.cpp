// The exports that search for days: the next working day, the period statistics with
// working-day ends, and date shifting.
#include <string>

#include "calc/calc_date.h"
#include "calc/dates.h"
#include "calc/fcalc.h"
#include "calc/next_work_day.h"
#include "calc/options.h"
#include "hvcalendar/hvcalendar.h"
#include "interface/error_boundary.h"

namespace {

void CheckPointer(const void* p, const char* what) {
  if (!p) hv::Fail(hv::ErrorKind::Argument, std::string("NULL ") + what);
}

}  // namespace

extern "C" {

HV_API TDateTime CalcNextWorkDay(HVCalcOptions Options, TWorkWeekMask WorkWeek,
                                 TDateTime FromDate) {
  return hv::Guarded<TDateTime>(FromDate, [&] {
    hv::calc::CheckDateArgument(FromDate, "FromDate");
    const auto options = hv::calc::CalcOptions::FromHost(Options);
    const auto week = hv::calc::WeekMask::FromHost(WorkWeek);
    return hv::calc::CalcNextWorkDay(options, week, FromDate);
  });
}

HV_API void FCalc(HVCalcOptions Options, TWorkWeekMask WorkWeek, const TDateTime* StartDate,
                  const TDateTime* EndDate, HVRResultCalc* Res) {
  hv::GuardedVoid([&] {
    CheckPointer(StartDate, "StartDate");
    CheckPointer(EndDate, "EndDate");
    CheckPointer(Res, "result record");
    const TDateTime start = *StartDate;
    const TDateTime end = *EndDate;
    hv::calc::CheckDateArgument(start, "StartDate");
    hv::calc::CheckDateArgument(end, "EndDate");
    const auto options = hv::calc::CalcOptions::FromHost(Options);
    const auto week = hv::calc::WeekMask::FromHost(WorkWeek);
    hv::calc::FCalc(options, week, start, end, *Res);
  });
}

HV_API TDateTime CalcDate(HVCalcOptions Options, TWorkWeekMask WorkWeek, HVBool Backward,
                          uint8_t UnitType, int32_t Amount, const TDateTime* StartDate) {
  return hv::Guarded<TDateTime>(StartDate ? *StartDate : 0.0, [&] {
    CheckPointer(StartDate, "StartDate");
    const TDateTime start = *StartDate;
    hv::calc::CheckDateArgument(start, "StartDate");
    const auto options = hv::calc::CalcOptions::FromHost(Options);
    const auto week = hv::calc::WeekMask::FromHost(WorkWeek);
    return hv::calc::CalcDate(options, week, Backward != 0, UnitType, Amount, start);
  });
}

}
