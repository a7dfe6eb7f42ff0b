// The dates of the holiday rows in a few years, from the first day of each year: what a
// pass over the rows of a period's years asks once a row and year.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/calendar_rows.h"
#include "core/civil.h"

namespace hv::core {

// Of the rows base.. (at most 64, n in all), as bits: those whose years (spans[i].first ..
// spans[i].last) meet yearFirst..yearLast; a pass over a few years reads only those, found
// without a branch a row.
template <class Span>
uint64_t RowsMeeting(const Span* spans, size_t base, size_t n, int64_t yearFirst, int64_t yearLast) {
  const size_t m = std::min<size_t>(64, n - base);
  uint64_t bits = 0;
  for (size_t j = 0; j < m; ++j) {
    const Span& s = spans[base + j];
    bits |= static_cast<uint64_t>((s.last >= yearFirst) & (s.first <= yearLast)) << j;
  }
  return bits;
}
// All the rows base.. (at most 64, n in all), as bits.
inline uint64_t RowsFrom(size_t base, size_t n) {
  const size_t m = std::min<size_t>(64, n - base);
  return m == 64 ? ~uint64_t{0} : (uint64_t{1} << m) - 1;
}

// For rows known to form a date in every year asked: MakeDay checks them, and answers the
// years beyond the few kept.
class YearStarts {
 public:
  YearStarts(int64_t first, int64_t last) : first_(first) {
    count_ = last >= first && last - first < static_cast<int64_t>(std::size(starts_))
                 ? static_cast<size_t>(last - first + 1)
                 : 0;
    for (size_t i = 0; i < count_; ++i) {
      const int64_t year = first + static_cast<int64_t>(i);
      starts_[i] = MakeDay(year, 1, 1);
      leap_[i] = IsLeapYear(year) ? 1 : 0;
      weekday_[i] = static_cast<uint8_t>(IsoWeekday(starts_[i]) - 1);
    }
  }
  Day DateOf(int64_t year, const HolidayRule& rule) const {
    unsigned weekday = 1;
    return DateAndWeekday(year, rule, weekday);
  }
  // The same, with the date's day of the week (1 Monday .. 7 Sunday) from the year's first
  // day: the pass asks both of every row and year.
  Day DateAndWeekday(int64_t year, const HolidayRule& rule, unsigned& isoWeekday) const {
    const size_t at = static_cast<size_t>(year - first_);
    if (at >= count_ || rule.month < 1 || rule.month > 12) {
      const Day d = MakeDay(year, rule.month, rule.day);
      isoWeekday = IsoWeekday(d);
      return d;
    }
    static constexpr int kBefore[2][12] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
                                           {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};
    // A day within the year: rule.day is 1 to 31 for a row that forms a date.
    const int offset = kBefore[leap_[at]][rule.month - 1] + static_cast<int>(rule.day) - 1;
    isoWeekday = static_cast<unsigned>(weekday_[at] + offset) % 7u + 1u;
    return AddDays(starts_[at], offset);
  }

 private:
  int64_t first_;
  size_t count_;
  Day starts_[12];
  uint8_t leap_[12];
  uint8_t weekday_[12];  // of the year's first day, 0 Monday .. 6 Sunday
};

}  // namespace hv::core
