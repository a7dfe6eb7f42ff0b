// The split of a period into whole years, the months beyond them and the days left.
#pragma once

#include <cstdint>

#include "core/civil.h"

namespace hv::core {

struct PeriodYMD {
  int32_t years;
  uint8_t months;  // 0..11
  uint8_t days;
};

// From the first day to the second, by calendar fields:
//   15 January 2020 .. 10 March 2021   -> 1 year, 1 month, 26 days
//   31 January 2021 .. 1 March 2021    -> 0, 1, 1
//   the same day, or a second day before the first -> 0, 0, 0
// Borrowing a month adds the days of the second day's own month. When that still leaves
// the days below 0 (the second day early in February, the first on a 30th or 31st), the
// days are counted from the day that lies the whole months after the first day, cut to
// its month's end: 30 January 2021 .. 1 February 2021 -> 0, 0, 2.
PeriodYMD SplitPeriod(Day first, Day second);

}  // namespace hv::core
