// The exports that search for days: the next working day, the period statistics with
// working-day ends, and date shifting.
#include <string>

#include "abi/options.h"
#include "core/serial_date.h"
#include "exports/error_boundary.h"
#include "exports/period_operations.h"
#include "hvcalendar/hvcalendar.h"

namespace {

void CheckPointer(const void* p, const char* what) {
  if (!p) hv::Fail(hv::ErrorKind::Argument, std::string("NULL ") + what);
}

}  // namespace

extern "C" {

HV_API TDateTime HV_STDCALL CalcNextWorkDay(HVCalcOptions Options, TWorkWeekMask WorkWeek,
                                 TDateTime FromDate) {
  return hv::Guarded<TDateTime>(FromDate, [&] {
    hv::core::CheckDateArgument(FromDate, "FromDate");
    const auto options = hv::abi::CalcOptions::FromHost(Options);
    const auto week = hv::abi::WeekFromHost(WorkWeek);
    return hv::exports::RunCalcNextWorkDay(options, week, FromDate);
  });
}

HV_API void HV_STDCALL FCalc(HVCalcOptions Options, TWorkWeekMask WorkWeek, const TDateTime* StartDate,
                  const TDateTime* EndDate, HVRResultCalc* Res) {
  hv::GuardedVoid([&] {
    CheckPointer(StartDate, "StartDate");
    CheckPointer(EndDate, "EndDate");
    CheckPointer(Res, "result record");
    const TDateTime start = *StartDate;
    const TDateTime end = *EndDate;
    hv::core::CheckDateArgument(start, "StartDate");
    hv::core::CheckDateArgument(end, "EndDate");
    const auto options = hv::abi::CalcOptions::FromHost(Options);
    const auto week = hv::abi::WeekFromHost(WorkWeek);
    hv::exports::RunFCalc(options, week, start, end, *Res);
  });
}

HV_API TDateTime HV_STDCALL CalcDate(HVCalcOptions Options, TWorkWeekMask WorkWeek, HVBool Backward,
                          uint8_t UnitType, int32_t Amount, const TDateTime* StartDate) {
  return hv::Guarded<TDateTime>(StartDate ? *StartDate : 0.0, [&] {
    CheckPointer(StartDate, "StartDate");
    const TDateTime start = *StartDate;
    hv::core::CheckDateArgument(start, "StartDate");
    const auto options = hv::abi::CalcOptions::FromHost(Options);
    const auto week = hv::abi::WeekFromHost(WorkWeek);
    return hv::exports::RunCalcDate(options, week, Backward != 0, UnitType, Amount, start);
  });
}

}
