// The dates of the holiday rows in a few years, from the first day of each year: what a
// pass over the rows of a period's years asks once a row and year.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/calendar_rows.h"
#include "core/civil.h"

namespace hv::core {

// For rows known to form a date in every year asked: MakeDay checks them, and answers the
// years beyond the few kept.
class YearStarts {
 public:
  YearStarts(int64_t first, int64_t last) : first_(first) {
    count_ = last >= first && last - first < static_cast<int64_t>(std::size(starts_))
                 ? static_cast<size_t>(last - first + 1)
                 : 0;
    for (size_t i = 0; i < count_; ++i) starts_[i] = MakeDay(first + static_cast<int64_t>(i), 1, 1);
  }
  Day DateOf(int64_t year, const HolidayRule& rule) const {
    const size_t at = static_cast<size_t>(year - first_);
    if (at >= count_ || rule.month < 1 || rule.month > 12) return MakeDay(year, rule.month, rule.day);
    static constexpr int kBefore[2][12] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
                                           {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};
    return AddDays(starts_[at], kBefore[IsLeapYear(year) ? 1 : 0][rule.month - 1] + rule.day - 1);
  }

 private:
  int64_t first_;
  size_t count_;
  Day starts_[12];
};

}  // namespace hv::core
