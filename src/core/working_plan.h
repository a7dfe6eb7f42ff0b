// The working days of a calendar whose week is not one mask for all time: a key whose week
// changed at dates, or a joint calendar of several keys. Every day of a span gets its
// judgement once, when the calendar is opened; outside the span one week counts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/civil.h"
#include "core/day_bits.h"
#include "core/week_mask.h"

namespace hv::core {

class WorkingPlan {
 public:
  // [first, last] judged day by day: `working` the day's judgement, `weekWorks` whether the
  // week in force that day works it; outside, `outside` alone. An empty span when last < first.
  WorkingPlan(Day first, Day last, WeekMask outside, const std::function<bool(Day)>& working,
              const std::function<bool(Day)>& weekWorks);

  bool IsWorking(Day d) const { return InSpan(d) ? working_.Test(Index(d)) : outside_.IsWorking(d); }
  // Working days of [first, last] and the days the week works that are off; 0 when reversed.
  int64_t CountWorking(Day first, Day last) const;
  int64_t CountOffOnWeekWorkdays(Day first, Day last) const;
  // The first working day in [from, limit] (limit >= from), the last in [limit, from].
  std::optional<Day> NextWorking(Day from, Day limit) const;
  std::optional<Day> PrevWorking(Day from, Day limit) const;
  // The working day n working days after (n > 0) or before (n < 0) `from`; none beyond
  // the supported years or with a week without working days.
  std::optional<Day> NthWorking(Day from, int64_t n) const;

  WeekMask Outside() const { return outside_; }
  bool HasSpan() const { return size_ > 0; }
  Day First() const { return first_; }
  Day Last() const { return AddDays(first_, static_cast<int64_t>(size_) - 1); }
  size_t MemoryBytes() const { return working_.MemoryBytes() + offOnWeek_.MemoryBytes(); }

 private:
  bool InSpan(Day d) const {
    return size_ && d >= first_ && static_cast<uint64_t>(DaysBetween(first_, d)) < size_;
  }
  size_t Index(Day d) const { return static_cast<size_t>(DaysBetween(first_, d)); }
  int64_t CountIn(const DayBits& bits, bool outsideToo, Day first, Day last) const;
  std::optional<Day> Search(Day from, Day limit, int step) const;

  Day first_{};
  size_t size_ = 0;
  WeekMask outside_;
  DayBits working_, offOnWeek_;
};

}  // namespace hv::core
