#include "core/ranked_days.h"

namespace hv::core {

RankedDays::RankedDays(const WeekDays& days, WeekMask week) {
  unsigned n = 0;
  for (unsigned i = 0; i < 7; ++i) {
    before_[i] = static_cast<uint8_t>(n);
    if (week.IsWorking(i + 1)) place_[n++] = static_cast<uint8_t>(i);
  }
  perWeek_ = n;
  if (n) perWeekReciprocal_ = ((uint64_t{1} << 32) + n - 1) / n;
  // The Monday on or before the first supported day.
  const Day first = AddDays(kFirstSupportedDay, -static_cast<int64_t>(IsoWeekday(kFirstSupportedDay) - 1));
  anchor_ = first.time_since_epoch().count();
  if (!Usable()) return;
  spanLo_ = days.days ? DaysBetween(first, days.first) : 0;
  spanHi_ = spanLo_ + static_cast<int64_t>(days.days);
  beforeSpan_ = ByWeek(spanLo_);
  afterSpan_ = beforeSpan_ + (days.days ? days.working->Total() : 0);
  afterShift_ = afterSpan_ - ByWeek(spanHi_);
  words_ = days.workingWords;
  ranks_ = days.workingRanks;
  at_ = days.workingAt;
  bits_ = days.working;
  firstRank_ = Rank(kFirstSupportedDay);
  endRank_ = Rank(AddDays(kLastSupportedDay, 1));
}

}  // namespace hv::core
