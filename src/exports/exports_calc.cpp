// The period exports: argument checks, private copies, the error boundary.
#include "abi/options.h"
#include "core/serial_date.h"
#include "exports/error_boundary.h"
#include "exports/period_operations.h"
#include "hvcalendar/hvcalendar.h"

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
    hv::core::CheckDateArgument(FirstDate, "FirstDate");
    hv::core::CheckDateArgument(SecondDate, "SecondDate");
    const auto options = hv::abi::CalcOptions::FromHost(Options);
    operation(options, hv::abi::WeekFromHost(WorkWeek), *Res, FirstDate, SecondDate);
  });
}

}  // namespace

extern "C" {

HV_API void HV_STDCALL CalcTwoDays(HVCalcOptions Options, TWorkWeekMask WorkWeek, HVRResultCalc* Res,
                        TDateTime FirstDate, TDateTime SecondDate) {
  RunPeriod(Options, WorkWeek, Res, FirstDate, SecondDate, hv::exports::RunCalcTwoDays);
}

HV_API void HV_STDCALL CalcTwoDays2(HVCalcOptions Options, TWorkWeekMask WorkWeek, HVRResultCalc2* Res,
                         TDateTime FirstDate, TDateTime SecondDate) {
  RunPeriod(Options, WorkWeek, Res, FirstDate, SecondDate, hv::exports::RunCalcTwoDays2);
}

}
