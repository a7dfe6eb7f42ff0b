// The working days of every supported day as one ranked sequence: a span's bits in the
// middle, the week alone before and after it. A day's rank is the number of working days
// before it, so a move by n working days, the next working day and a count are a rank and
// a select wherever the days lie, inside the span, beyond it or across its ends, with no
// search and no loop. The rule for the days beyond the span is written here once.
//
// Ranks count from a Monday at or before 0100-01-01 (so every rank is positive), over the
// days up to 9999-12-31 and one day more.
#pragma once

#include <cstdint>

#include "core/calendar.h"
#include "core/civil.h"
#include "core/week_mask.h"

namespace hv::core {

class RankedDays {
 public:
  RankedDays() = default;
  // `days`: the span's days through `week` (no span: the week alone). Not Usable for a
  // week without working days: its moves past the span find none, which the searches say.
  RankedDays(const WeekDays& days, WeekMask week);

  bool Usable() const { return perWeek_ != 0; }

  // The working days before d (a day from 0100-01-01 to the day after 9999-12-31).
  [[gnu::always_inline]] int64_t Rank(Day d) const {
    const int64_t x = d.time_since_epoch().count() - anchor_;
    if (x < spanLo_) return ByWeek(x);
    if (x < spanHi_) [[likely]] return beforeSpan_ + DayBits::RankBefore(words_, ranks_, static_cast<size_t>(x - spanLo_));
    return ByWeek(x) + afterShift_;
  }
  // The working days of [first, last] (first <= last): within the span, its bits alone.
  [[gnu::always_inline]] int64_t Count(Day first, Day last) const {
    const int64_t a = first.time_since_epoch().count() - anchor_ - spanLo_;
    const int64_t b = last.time_since_epoch().count() - anchor_ - spanLo_;
    if (static_cast<uint64_t>(b) < static_cast<uint64_t>(spanHi_ - spanLo_) && a >= 0) [[likely]] {
      return int64_t{DayBits::RankThrough(words_, ranks_, static_cast<size_t>(b))} -
             DayBits::RankBefore(words_, ranks_, static_cast<size_t>(a));
    }
    return Rank(AddDays(last, 1)) - Rank(first);
  }
  // The working day of rank t (FirstRank() <= t < EndRank()).
  [[gnu::always_inline]] Day Select(int64_t t) const {
    int64_t x;
    if (t < beforeSpan_) {
      x = WeekSelect(t);
    } else if (t < afterSpan_) [[likely]] {
      const uint64_t k = static_cast<uint64_t>(t - beforeSpan_);
      x = spanLo_ + static_cast<int64_t>(at_ ? at_[k] : bits_->SelectBelowTotal(static_cast<uint32_t>(k), bits_->Near(0, static_cast<int64_t>(k))));
    } else {
      x = WeekSelect(t - afterShift_);
    }
    return Day{std::chrono::days{static_cast<int32_t>(x + anchor_)}};
  }
  // The ranks of the first working day on or after 0100-01-01, and one past the last on or
  // before 9999-12-31.
  int64_t FirstRank() const { return firstRank_; }
  int64_t EndRank() const { return endRank_; }

 private:
  // The week's working days among the first x days from the anchor (x >= 0).
  int64_t ByWeek(int64_t x) const {
    const uint64_t u = static_cast<uint64_t>(x), weeks = WeeksIn(u);
    return static_cast<int64_t>(weeks * perWeek_ + before_[u - weeks * 7]);
  }
  // The day (from the anchor) of the week's working day of rank t.
  int64_t WeekSelect(int64_t t) const {
    // Ranks stay below 2^22, where the product with the rounded-up reciprocal divides
    // exactly (a division instruction costs tens of cycles).
    const uint64_t u = static_cast<uint64_t>(t);
    const uint64_t weeks = (u * perWeekReciprocal_) >> 32;
    return static_cast<int64_t>(weeks * 7 + place_[u - weeks * perWeek_]);
  }

  int64_t anchor_ = 0;           // the day number of the Monday ranks count from
  int64_t spanLo_ = 0, spanHi_ = 0;  // the span's days from the anchor, [spanLo_, spanHi_)
  int64_t beforeSpan_ = 0, afterSpan_ = 0;  // the ranks of the span's first day and of the day after it
  int64_t afterShift_ = 0;       // after the span: the rank less the week's count
  int64_t firstRank_ = 0, endRank_ = 0;
  const uint64_t* words_ = nullptr;
  const uint32_t* ranks_ = nullptr;
  const uint16_t* at_ = nullptr;  // WeekDays::workingAt
  const DayBits* bits_ = nullptr;
  uint32_t perWeek_ = 0;
  uint64_t perWeekReciprocal_ = 0;  // 2^32 / perWeek_, rounded up
  uint8_t before_[7] = {};  // working days of the week before its n-th day (Monday 0)
  uint8_t place_[7] = {};   // the week's n-th working day (Monday 0)
};

}  // namespace hv::core
