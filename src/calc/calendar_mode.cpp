#include "calc/calendar_mode.h"

#include "interface/error.h"

namespace hv::calc {

void CalcCalendarMode(const CalcOptions&, const WeekMask&, HVRResultCalc&, TDateTime,
                      TDateTime) {
  Fail(ErrorKind::NoModule, "the calendar mode needs the holiday store");
}

}  // namespace hv::calc
