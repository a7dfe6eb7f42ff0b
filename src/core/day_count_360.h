// The 30/360 day counts: every month 30 days, every year 360.
#pragma once

#include <cstdint>

#include "core/civil.h"

namespace hv::core {

enum class Convention360 {
  US,        // a 31st rolls to the 1st of the next month when the first day is before the 30th
             // of the same month
  European,  // every 31st counts as the 30th
};

struct DayCount360 {
  int64_t days;     // plus one when the first day counts
  uint16_t years;   // whole years between the adjusted dates (0 when reversed)
  uint16_t months;  // the months beyond them
};

//   European, 31 January 2021 .. 31 March 2021 -> 60 days (61 with the first day)
//   US, 15 March 2021 .. 31 March 2021 -> 16 days (the 31st rolls to 1 April)
DayCount360 CountDays360(Convention360 convention, bool countFirstDay, Day first, Day second);

}  // namespace hv::core
