#include "core/counted_shift.h"

#include <algorithm>
#include <optional>
#include <string>

namespace hv::core {
namespace {

// A search that has not counted one more day over this many days cannot succeed: a week
// without working days and no transfer ahead, or holidays over every working day.
constexpr int64_t kNoProgressDays = 3653;

// The search's answer read off the calendar, for working days: the candidate is the first
// at whose period the amount-th working day, counted from the start, has been reached, and
// at least one day away. None when the stepwise search is needed to meet what it meets on
// the way: a day beyond `farthest` (its errors), ten years or more (where it may stop for
// want of progress first), a period whose statistics may fail, or days off.
std::optional<int64_t> DirectShift(const Calendar& c, const CountedShift& s, int64_t farthest) {
  if (!s.workingDays) return std::nullopt;
  // The amount-th working day of the period's days from the start on (back): the start is
  // one of them, but forward only when the first day counts.
  const Day origin = AddDays(s.start, s.backward ? 1 : (s.countFirstDay ? -1 : 0));
  const int64_t n = s.backward ? -int64_t{s.amount} : s.amount;
  Day found;
  if (!c.NthWorkingInSpan(origin, n, s.week, found)) {
    const std::optional<Day> beyond = c.NthWorking(origin, n, s.week);
    if (!beyond) return std::nullopt;
    found = *beyond;
  }
  const int64_t away = s.backward ? DaysBetween(found, s.start) : DaysBetween(s.start, found);
  // Forward the period ends on the candidate; backward it starts on it, or a day after it
  // when the first day is left out.
  const int64_t k = std::max<int64_t>(1, s.backward && !s.countFirstDay ? away + 1 : away);
  if (k > farthest || k > kNoProgressDays) return std::nullopt;
  const Day far = AddDays(s.start, s.backward ? -k : k);
  if (StatsMayFail(c, std::min(far, s.start), std::max(far, s.start), s.withNames, s.lang)) {
    return std::nullopt;
  }
  return k;
}

}  // namespace

int64_t DaysToCountedShift(const Calendar& c, const CountedShift& s) {
  if (s.amount <= 0) return 0;
  const int64_t periodEnd = kMaxCountedPeriodDays - 1;  // k + 1 days at most
  const int64_t calendarEnd = s.backward ? DaysBetween(kFirstSupportedDay, s.start)
                                         : DaysBetween(s.start, kLastSupportedDay);
  const int64_t farthest = std::min(periodEnd, calendarEnd);
  if (const std::optional<int64_t> k = DirectShift(c, s, farthest)) return *k;

  StatsQuery q;
  q.week = s.week;
  q.firstDayOfWeek = s.firstDayOfWeek;
  q.withNames = s.withNames;
  q.lang = s.lang;
  q.listEntries = false;
  StatsRecord record;
  // When no period of the search can fail, the counts alone are asked; otherwise each
  // candidate runs the whole statistics, so that an error comes where it always has.
  const Day reachFirst = s.backward ? AddDays(s.start, -farthest - 1) : s.start;
  const Day reachLast = s.backward ? s.start : AddDays(s.start, farthest + 1);
  const bool countsAlone =
      !StatsMayFail(c, std::max(reachFirst, kFirstSupportedDay),
                    std::min(reachLast, kLastSupportedDay), s.withNames, s.lang);
  auto countAt = [&](int64_t k) -> int64_t {
    const Day candidate = AddDays(s.start, s.backward ? -k : k);
    const Day from = s.backward ? candidate : s.start;
    q.first = s.countFirstDay ? from : AddDays(from, 1);
    q.last = s.backward ? s.start : candidate;
    if (countsAlone) {
      uint16_t working, off;
      CountWorkingAndOff(c, q, working, off);
      return s.workingDays ? working : off;
    }
    CountPeriod(c, q, record, nullptr);
    return s.workingDays ? record.workingDays : record.daysOff;
  };

  struct Stage {
    int64_t above, step;
  };
  static constexpr Stage kStages[] = {{100, 50}, {50, 25}, {30, 15}, {10, 5}, {0, 1}};
  int64_t k = 0;
  int64_t remaining = s.amount;
  int64_t counted = 0;
  int64_t lastGrowth = 0;  // the candidate at which the count last grew
  for (const Stage& stage : kStages) {
    while (remaining > stage.above) {
      k += stage.step;
      if (k > farthest) {
        if (calendarEnd < periodEnd) {
          Fail(ErrorKind::Argument, "the moved date would lie outside the years 100 to 9999");
        }
        Fail(ErrorKind::Limit, "the period to count would hold more than " +
                                   std::to_string(kMaxCountedPeriodDays) + " days");
      }
      const int64_t count = countAt(k);
      if (count > counted) {
        counted = count;
        lastGrowth = k;
      } else if (k - lastGrowth > kNoProgressDays) {
        Fail(ErrorKind::Limit, std::string("no ") + (s.workingDays ? "working day" : "day off") +
                                   " counted within " + std::to_string(kNoProgressDays) +
                                   " days");
      }
      remaining = s.amount - count;
    }
  }
  return k;
}

}  // namespace hv::core
