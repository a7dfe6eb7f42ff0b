// A period in whole years, the months beyond them and the days left, from the calendar
// fields of its two dates, as the period operations have always split it.
#pragma once

#include <cstdint>
#include <string>

#include "exports/literal/literal_dates.h"

namespace hv::literal {

struct TPeriodYMD {
  int64_t years = 0, months = 0, days = 0;
};

// Nothing when the second date is not a day after the first. A month borrowed for the
// days brings the days of the second date's month; when they are still short (the second
// date early in February, the first on a 30th or 31st), the days are counted from the date
// the whole months after the first, cut to its month's end.
TPeriodYMD GetPeriodYMD(TDateTime first, TDateTime second);

// "GetPeriodYMD: y- %d, m-%d, d-%d"
std::u16string PeriodYMDTraceLine(const TPeriodYMD& split);

}  // namespace hv::literal
