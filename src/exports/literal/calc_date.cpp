#include "exports/literal/calc_date.h"

#include <algorithm>
#include <string>

#include "exports/literal/calc_two_days.h"
#include "abi/abi_memory.h"
#include "base/error.h"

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

// The staged search: candidates move away from the start by 50 days while more than 100
// remain to be counted, by 25 while more than 50, by 15 while more than 30, by 5 while more
// than 10, then by 1, every evaluation counting the whole period from the start. Each day
// adds at most one to the count, so no step passes the amount: the search ends on the first
// day at which it is reached.
int64_t StepFor(int64_t remaining) {
  if (remaining > 100) return 50;
  if (remaining > 50) return 25;
  if (remaining > 30) return 15;
  if (remaining > 10) return 5;
  return 1;
}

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

  CandidateCounter counter(dm, options, week, backward, unit, startDate);
  int64_t k = 0;
  int64_t counted = 0;
  int64_t lastGrowth = 0;  // the candidate at which the count last grew
  while (counted < amount) {
    k += StepFor(amount - counted);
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
  }
  return counter.Candidate(k);
}

void CheckMoved(TDateTime date) {
  if (!InSupportedRange(date)) {
    Fail(ErrorKind::Argument, "the moved date would lie outside the years 100 to 9999");
  }
}

// Plain date arithmetic with the time of day kept; then the first day when CalcFirstDay.
TDateTime ShiftByCalendarUnits(TDateTime start, int64_t k, uint8_t unit, bool addFirstDay) {
  TDateTime date = start;
  if (unit == kUnitDays) date = AddDays(start, k);
  if (unit == kUnitWeeks) date = AddDays(start, 7 * k);
  if (unit == kUnitMonths) date = AddMonths(start, k);
  if (unit == kUnitYears) date = AddMonths(start, 12 * k);
  CheckMoved(date);
  if (!addFirstDay) return date;
  date = AddDays(date, 1);
  CheckMoved(date);
  return date;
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
  return ShiftByCalendarUnits(startDate, k, unit, options.CalcFirstDay);
}

}  // namespace hv::literal
