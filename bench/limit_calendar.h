// The limit: the fastest a calendar question can be answered in memory, to hold the
// library's figures against. One byte per day and a running count of working days, copied
// from the library's own answers over the days the benches ask about.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "hvcalendar/calendar.h"

namespace hvbench {

class LimitCalendar {
 public:
  // Days lo..hi, classified by the library.
  LimitCalendar(const hv_calendar* cal, hv_day lo, hv_day hi) : base_(lo) {
    working_.resize(static_cast<size_t>(hi - lo + 1));
    before_.resize(working_.size() + 1);
    for (size_t i = 0; i < working_.size(); ++i) {
      int32_t w = 0;
      hv_is_working_day(cal, lo + static_cast<hv_day>(i), &w);
      working_[i] = w ? 1 : 0;
      before_[i + 1] = before_[i] + working_[i];
    }
  }

  bool IsWorking(hv_day d) const { return working_[At(d)] != 0; }

  int64_t Count(hv_day first, hv_day last) const {
    if (last < first) return 0;
    return before_[At(last) + 1] - before_[At(first)];
  }

  // n working days after `from` (before it for n < 0); n = 0 is following.
  hv_day Add(hv_day from, int64_t n) const {
    if (n == 0) return Next(from - 1);
    if (n > 0 && n <= kWalk) {
      hv_day d = from;
      for (int64_t left = n; left > 0;) left -= IsWorking(++d);
      return d;
    }
    if (n < 0 && -n <= kWalk) {
      hv_day d = from;
      for (int64_t left = -n; left > 0;) left -= IsWorking(--d);
      return d;
    }
    // The day whose running count first reaches the target, searched in a window that
    // doubles until it holds the target.
    const auto begin = before_.begin();
    const size_t at = At(from);
    size_t width = static_cast<size_t>(n > 0 ? n : -n) * 2 + 16;
    if (n > 0) {
      const int32_t target = before_[at + 1] + static_cast<int32_t>(n);
      size_t end = std::min(at + 1 + width, before_.size());
      while (end < before_.size() && before_[end - 1] < target) {
        width *= 2;
        end = std::min(at + 1 + width, before_.size());
      }
      const auto it = std::lower_bound(begin + at + 1, begin + end, target);
      return base_ + static_cast<hv_day>(it - begin) - 1;
    }
    const int32_t target = before_[at] + static_cast<int32_t>(n);
    size_t start = at > width ? at - width : 0;
    while (start > 0 && before_[start] > target) {
      width *= 2;
      start = at > width ? at - width : 0;
    }
    const auto it = std::upper_bound(begin + start, begin + at + 1, target);
    return base_ + static_cast<hv_day>(it - begin) - 1;
  }

  hv_day Next(hv_day d) const {
    do ++d; while (!IsWorking(d));
    return d;
  }
  hv_day Prev(hv_day d) const {
    do --d; while (!IsWorking(d));
    return d;
  }

  hv_day Adjust(hv_day d, hv_convention c) const {
    if (c == HV_UNADJUSTED || IsWorking(d)) return d;
    const hv_day after = Next(d), before = Prev(d);
    switch (c) {
      case HV_FOLLOWING: return after;
      case HV_PRECEDING: return before;
      case HV_MODIFIED_FOLLOWING: return SameMonth(after, d) ? after : before;
      case HV_MODIFIED_PRECEDING: return SameMonth(before, d) ? before : after;
      default: return after - d <= d - before ? after : before;  // nearest
    }
  }

 private:
  static constexpr int64_t kWalk = 8;  // shorter moves walk day by day
  size_t At(hv_day d) const { return static_cast<size_t>(d - base_); }
  static bool SameMonth(hv_day a, hv_day b) {
    int32_t ya, ma, da, yb, mb, db;
    hv_day_to_ymd(a, &ya, &ma, &da);
    hv_day_to_ymd(b, &yb, &mb, &db);
    return ya == yb && ma == mb;
  }

  hv_day base_;
  std::vector<uint8_t> working_;
  std::vector<int32_t> before_;  // before_[i]: working days of the days before day base_ + i
};

}  // namespace hvbench
