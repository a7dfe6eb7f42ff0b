// The split of a period into whole years, the months beyond them and the days left.
#pragma once

#include <cstdint>
#include <string>

#include "calc/dates.h"

namespace hv::calc {

struct TPeriodYMD {
  int32_t years;
  uint8_t months;  // 0..11
  uint8_t days;
};

// From the first date to the second, by calendar fields:
//   15 January 2020 .. 10 March 2021   -> 1 year, 1 month, 26 days
//   31 January 2021 .. 1 March 2021    -> 0, 1, 1
//   the same day, or a second date before the first -> 0, 0, 0
// Borrowing a month adds the days of the second date's own month. When that still leaves
// the days below 0 (the second date early in February, the first on a 30th or 31st), the
// days are counted from the date that lies the whole months after the first date, cut to
// its month's end: 30 January 2021 .. 1 February 2021 -> 0, 0, 2.
TPeriodYMD GetPeriodYMD(TDateTime first, TDateTime second);

// "GetPeriodYMD: y- %d, m-%d, d-%d"
std::u16string PeriodYMDTraceLine(const TPeriodYMD& split);

}  // namespace hv::calc
