// The working-time norm of a period: its hours for a week of so many hours, less the hours
// its shortened and part-day days lose.
//
//   RU 2024, 40 h a week: 248 working days x 8 h - 5 shortened days x 1 h = 1979 h
#pragma once

#include <cstdint>

#include "core/calendar_view.h"

namespace hv::core {

struct WorkingNorm {
  int64_t workingDays = 0;
  int64_t shortenedDays = 0;
  double hours = 0;  // to a tenth of a minute
  bool withoutShortDays = false;  // the data holds no shortened days to subtract
};

// Both ends included; a period that ends before it starts has no hours. A working day's
// hours are the week's hours shared among the days the week works; a paid non-working day
// counts as worked, as the production calendar counts it. HV_ERR_ARGUMENT for
// week hours outside 0 to 168.
WorkingNorm NormOf(const CalendarView& view, Day first, Day last, double weekHours);

}  // namespace hv::core
