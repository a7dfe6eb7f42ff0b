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

// Checks what the host passed, takes the private copies and runs a period operation.
template <class Record, class Operation>
void RunPeriod(const HVCalcOptions& Options, const TWorkWeekMask& WorkWeek, Record* Res,
               TDateTime FirstDate, TDateTime SecondDate, Operation operation) {
  hv::GuardedVoid([&] {
    CheckRecord(Res);
    hv::calc::CheckDateArgument(FirstDate, "FirstDate");
    hv::calc::CheckDateArgument(SecondDate, "SecondDate");
    const auto options = hv::calc::CalcOptions::FromHost(Options);
    const auto week = hv::calc::WeekMask::FromHost(WorkWeek);
    operation(options, week, *Res, FirstDate, SecondDate);
  });
}

}  // namespace

extern "C" {

HV_API void CalcTwoDays(HVCalcOptions Options, TWorkWeekMask WorkWeek, HVRResultCalc* Res,
                        TDateTime FirstDate, TDateTime SecondDate) {
  RunPeriod(Options, WorkWeek, Res, FirstDate, SecondDate,
            [](const auto& o, const auto& w, HVRResultCalc& r, TDateTime a, TDateTime b) {
              hv::calc::CalcTwoDays(o, w, r, a, b);
            });
}

HV_API void CalcTwoDays2(HVCalcOptions Options, TWorkWeekMask WorkWeek, HVRResultCalc2* Res,
                         TDateTime FirstDate, TDateTime SecondDate) {
  RunPeriod(Options, WorkWeek, Res, FirstDate, SecondDate,
            [](const auto& o, const auto& w, HVRResultCalc2& r, TDateTime a, TDateTime b) {
              hv::calc::CalcTwoDays2(o, w, r, a, b);
            });
}

}
