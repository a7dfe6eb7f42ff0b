#include "calc/calendar_mode.h"

#include "interface/error.h"
#include "store/dm_halvern_unit.h"

namespace hv::calc {

void CalcCalendarMode(const CalcOptions&, const WeekMask&, HVRResultCalc&, TDateTime,
                      TDateTime) {
  store::CurrentModule();
  Fail(ErrorKind::Internal, "the calendar mode is not built yet");
}

}  // namespace hv::calc
