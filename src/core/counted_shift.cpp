#include "core/counted_shift.h"

#include <algorithm>
#include <string>

namespace hv::core {
namespace {

// A search that has not counted one more day over this many days cannot succeed: a week
// without working days and no transfer ahead, or holidays over every working day.
constexpr int64_t kNoProgressDays = 3653;

}  // namespace

int64_t DaysToCountedShift(const Calendar& c, const CountedShift& s) {
  if (s.amount <= 0) return 0;
  const int64_t periodEnd = kMaxCountedPeriodDays - 1;  // k + 1 days at most
  const int64_t calendarEnd = s.backward ? DaysBetween(kFirstSupportedDay, s.start)
                                         : DaysBetween(s.start, kLastSupportedDay);
  const int64_t farthest = std::min(periodEnd, calendarEnd);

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
      !StatsMayFail(c, YearOf(std::max(reachFirst, kFirstSupportedDay)),
                    YearOf(std::min(reachLast, kLastSupportedDay)), s.withNames, s.lang);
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
