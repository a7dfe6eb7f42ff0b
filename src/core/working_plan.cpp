#include "core/working_plan.h"

#include <algorithm>

namespace hv::core {

WorkingPlan::WorkingPlan(Day first, Day last, WeekMask outside,
                         const std::function<bool(Day)>& working,
                         const std::function<bool(Day)>& weekWorks)
    : first_(first), outside_(outside) {
  size_ = last < first ? 0 : static_cast<size_t>(DaysBetween(first, last)) + 1;
  working_ = DayBits(size_);
  offOnWeek_ = DayBits(size_);
  Day d = first;
  for (size_t i = 0; i < size_; ++i, d = AddDays(d, 1)) {
    const bool works = working(d);
    if (works) working_.Set(i);
    if (!works && weekWorks(d)) offOnWeek_.Set(i);
  }
  working_.Seal();
  offOnWeek_.Seal();
}

int64_t WorkingPlan::CountIn(const DayBits& bits, bool outsideToo, Day first, Day last) const {
  if (last < first) return 0;
  auto byWeek = [&](Day a, Day b) { return outsideToo ? outside_.CountWorking(a, b) : 0; };
  if (!size_) return byWeek(first, last);
  const Day spanLast = Last();
  const Day a = std::max(first, first_), b = std::min(last, spanLast);
  if (b < a) return byWeek(first, last);
  int64_t n = bits.Count(Index(a), Index(b));
  if (first < first_) n += byWeek(first, AddDays(first_, -1));
  if (last > spanLast) n += byWeek(AddDays(spanLast, 1), last);
  return n;
}

int64_t WorkingPlan::CountWorking(Day first, Day last) const {
  return CountIn(working_, true, first, last);
}

int64_t WorkingPlan::CountOffOnWeekWorkdays(Day first, Day last) const {
  return CountIn(offOnWeek_, false, first, last);
}

std::optional<Day> WorkingPlan::Search(Day from, Day limit, int step) const {
  auto within = [&](Day d) { return step > 0 ? d <= limit : d >= limit; };
  // The outside week's working day from a on, if it comes before passing stop.
  auto byWeek = [&](Day a, Day stop) -> std::optional<Day> {
    for (int i = 0; i < 7 && (step > 0 ? a <= stop : a >= stop) && within(a); ++i) {
      if (outside_.IsWorking(a)) return a;
      if (a == (step > 0 ? kLastSupportedDay : kFirstSupportedDay)) break;
      a = AddDays(a, step);
    }
    return std::nullopt;
  };
  const Day end = step > 0 ? kLastSupportedDay : kFirstSupportedDay;
  if (!size_) return byWeek(from, end);
  const Day near = step > 0 ? first_ : Last(), far = step > 0 ? Last() : first_;
  Day d = from;
  if (step > 0 ? d < near : d > near) {
    if (auto found = byWeek(d, AddDays(near, -step))) return found;
    d = near;
  }
  if (!within(d)) return std::nullopt;
  if (step > 0 ? d <= far : d >= far) {
    const std::optional<size_t> hit = step > 0 ? working_.NextSet(Index(d)) : working_.PrevSet(Index(d));
    if (hit) {
      const Day found = AddDays(first_, static_cast<int64_t>(*hit));
      return within(found) ? std::optional<Day>(found) : std::nullopt;
    }
    if (far == end) return std::nullopt;
    d = AddDays(far, step);
  }
  if (!within(d)) return std::nullopt;
  return byWeek(d, end);
}

std::optional<Day> WorkingPlan::NextWorking(Day from, Day limit) const {
  if (limit < from) return std::nullopt;
  return Search(from, limit, 1);
}

std::optional<Day> WorkingPlan::PrevWorking(Day from, Day limit) const {
  if (limit > from) return std::nullopt;
  return Search(from, limit, -1);
}

namespace {

// The k-th (k >= 1) working day of the week alone from d on (step +1) or back (step -1).
std::optional<Day> NthOfWeek(Day d, int64_t k, WeekMask week, int step) {
  const unsigned w = week.WorkingDaysPerWeek();
  if (w == 0) return std::nullopt;
  const int64_t weeks = (k - 1) / w;
  const int64_t far = DaysBetween(kFirstSupportedDay, kLastSupportedDay);
  if (weeks * 7 > far) return std::nullopt;
  d = AddDays(d, step * 7 * weeks);
  k -= weeks * w;
  for (int i = 0; i < 14; ++i, d = AddDays(d, step)) {
    if (week.IsWorking(d) && --k == 0) return d;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Day> WorkingPlan::NthWorking(Day from, int64_t n) const {
  if (n == 0) return from;
  const int step = n > 0 ? 1 : -1;
  int64_t k = n > 0 ? n : -n;
  auto inRange = [](std::optional<Day> r) {
    return r && *r >= kFirstSupportedDay && *r <= kLastSupportedDay ? r : std::nullopt;
  };
  Day d = AddDays(from, step);
  if (!size_) return inRange(NthOfWeek(d, k, outside_, step));
  const Day near = step > 0 ? first_ : Last(), far = step > 0 ? Last() : first_;
  if (step > 0 ? d < near : d > near) {
    const Day stop = AddDays(near, -step);
    const int64_t there = step > 0 ? outside_.CountWorking(d, stop) : outside_.CountWorking(stop, d);
    if (there >= k) return inRange(NthOfWeek(d, k, outside_, step));
    k -= there;
    d = near;
  }
  if (step > 0 ? d <= far : d >= far) {
    const size_t at = Index(d);
    if (step > 0) {
      const int64_t target = int64_t{working_.Rank(at)} + k - 1;
      if (target < working_.Total()) {
        return AddDays(first_, static_cast<int64_t>(*working_.Select(static_cast<uint32_t>(target), at)));
      }
      k -= working_.Count(at, size_ - 1);
    } else {
      const int64_t before = working_.Rank(at + 1);
      if (before >= k) {
        return AddDays(first_, static_cast<int64_t>(*working_.Select(static_cast<uint32_t>(before - k), at)));
      }
      k -= before;
    }
    d = AddDays(far, step);
  }
  return inRange(NthOfWeek(d, k, outside_, step));
}

}  // namespace hv::core
