// The calculation exports: argument checks, private copies, the error boundary.
#include "calc/calc_two_days.h"
#include "calc/dates.h"
#include "calc/day_list.h"
#include "calc/options.h"
#include "hvcalendar/hvcalendar.h"
#include "interface/error_boundary.h"

namespace {

void CheckRecord(const void* record) {
  if (!record) hv::Fail(hv::ErrorKind::Argument, "NULL result record");
}

}  // namespace

extern "C" {

HV_API void CalcTwoDays(HVCalcOptions Options, TWorkWeekMask WorkWeek, HVRResultCalc* Res,
                        TDateTime FirstDate, TDateTime SecondDate) {
  hv::GuardedVoid([&] {
    CheckRecord(Res);
    hv::calc::CheckDateArgument(FirstDate, "FirstDate");
    hv::calc::CheckDateArgument(SecondDate, "SecondDate");
    const auto options = hv::calc::CalcOptions::FromHost(Options);
    const auto week = hv::calc::WeekMask::FromHost(WorkWeek);
    hv::calc::CalcTwoDays(options, week, *Res, FirstDate, SecondDate);
  });
}

HV_API void CalcTwoDays2(HVCalcOptions Options, TWorkWeekMask WorkWeek, HVRResultCalc2* Res,
                         TDateTime FirstDate, TDateTime SecondDate) {
  hv::GuardedVoid([&] {
    CheckRecord(Res);
    hv::calc::CheckDateArgument(FirstDate, "FirstDate");
    hv::calc::CheckDateArgument(SecondDate, "SecondDate");
    const auto options = hv::calc::CalcOptions::FromHost(Options);
    const auto week = hv::calc::WeekMask::FromHost(WorkWeek);
    hv::calc::CalcTwoDays2(options, week, *Res, FirstDate, SecondDate);
  });
}

}
