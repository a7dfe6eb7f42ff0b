#include "exports/literal/calc_date.h"

#include <algorithm>
#include <string>

#include "exports/literal/calc_two_days.h"
#include "abi/abi_memory.h"
#include "abi/date_units.h"
#include "base/error.h"
#include "core/counted_shift.h"

namespace hv::literal {
namespace {

// The period statistics between the start and candidates k days away from it, in one
// search record that every evaluation reuses.
class CandidateCounter {
 public:
  CandidateCounter(store::Module& dm, const CalcOptions& options, const WeekMask& week, bool backward,
                   uint8_t unit, TDateTime startDate)
      : dm_(dm), options_(options), week_(week), backward_(backward), unit_(unit), start_(startDate) {}
  CandidateCounter(const CandidateCounter&) = delete;
  CandidateCounter& operator=(const CandidateCounter&) = delete;
  ~CandidateCounter() { ReleaseResultCalc(res_); }

  TDateTime Candidate(int64_t k) const { return AddDays(start_, backward_ ? -k : k); }

  // Working days (or days off) of the period from the start to candidate k, as
  // CalcTwoDays counts them: the start first when moving forward, last when backward.
  int64_t CountAt(int64_t k) {
    const TDateTime candidate = Candidate(k);
    // Only the counts are read, so no evaluation lists its holidays and transfers.
    if (backward_) {
      CalcTwoDays(dm_, options_, week_, res_, candidate, start_, Entries::Omitted);
    } else {
      CalcTwoDays(dm_, options_, week_, res_, start_, candidate, Entries::Omitted);
    }
    return unit_ == kUnitWorkDays ? res_.InPerWorkDays : res_.InPerHoliDays;
  }

 private:
  store::Module& dm_;
  const CalcOptions& options_;
  const WeekMask& week_;
  bool backward_;
  uint8_t unit_;
  TDateTime start_;
  HVRResultCalc res_{};
};

// A search that has not counted one more day over this many days cannot succeed: a week
// without working days and no transfer ahead, or holidays over every working day.
constexpr int64_t kNoProgressDays = 3653;

// The staged search: candidates move away from the start in steps of 50, 25, 15, 5 and 1
// days while more than 100, 50, 30, 10 and 0 days remain to be counted, every evaluation
// counting the whole period from the start. Each day adds at most one to the count, so no
// step passes the amount: the search ends on the first day at which it is reached.
TDateTime SearchCountedDays(store::Module& dm, const CalcOptions& options, const WeekMask& week, bool backward,
                            uint8_t unit, int32_t amount, TDateTime startDate) {
  if (options.CalcType != HV_CALC_CALENDAR) {
    Fail(ErrorKind::Limit, "working days and days off are counted in calendar mode only "
                           "(CalcType 1)");
  }
  if (amount <= 0) return startDate;

  // The farthest candidate: its period must fit the 16-bit counts, its date the calendar.
  const int64_t periodEnd = kMaxCountedPeriodDays - 1;  // k + 1 days at most
  const int64_t start = DayNumber(startDate);
  const int64_t calendarEnd = backward ? start - DayNumber(MakeDate(100, 1, 1))
                                       : DayNumber(MakeDate(9999, 12, 31)) - start;
  const int64_t farthest = std::min(periodEnd, calendarEnd);

  struct Stage {
    int64_t above, step;
  };
  static constexpr Stage kStages[] = {{100, 50}, {50, 25}, {30, 15}, {10, 5}, {0, 1}};

  CandidateCounter counter(dm, options, week, backward, unit, startDate);
  int64_t k = 0;
  int64_t remaining = amount;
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
      const int64_t count = counter.CountAt(k);
      if (count > counted) {
        counted = count;
        lastGrowth = k;
      } else if (k - lastGrowth > kNoProgressDays) {
        Fail(ErrorKind::Limit, std::string("no ") +
                                   (unit == kUnitWorkDays ? "working day" : "day off") +
                                   " counted within " + std::to_string(kNoProgressDays) +
                                   " days");
      }
      remaining = amount - count;
    }
  }
  return counter.Candidate(k);
}

}  // namespace

TDateTime CalcDate(store::Module& dm, const CalcOptions& options, const WeekMask& week, bool backward,
                   uint8_t unit, int32_t amount, TDateTime startDate) {
  if (unit > kUnitYears) {
    Fail(ErrorKind::Argument, "unknown unit " + std::to_string(unit) + " (0 to 5)");
  }
  if (unit == kUnitWorkDays || unit == kUnitDaysOff) {
    return SearchCountedDays(dm, options, week, backward, unit, amount, startDate);
  }
  const int64_t k = (backward ? -1 : 1) * int64_t{amount};
  return abi::ShiftByCalendarUnits(startDate, k, unit, options.CalcFirstDay);
}

}  // namespace hv::literal
