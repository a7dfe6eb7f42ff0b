#include "calc/calc_date.h"

#include <algorithm>
#include <string>

#include "calc/calc_two_days.h"
#include "interface/abi_memory.h"
#include "interface/error.h"

namespace hv::calc {
namespace {

void CheckResult(TDateTime date) {
  if (!InSupportedRange(date)) {
    Fail(ErrorKind::Argument, "the moved date would lie outside the years 100 to 9999");
  }
}

TDateTime ShiftByCalendar(const CalcOptions& options, int64_t k, uint8_t unit,
                          TDateTime startDate) {
  TDateTime date = startDate;
  switch (unit) {
    case kUnitDays: date = AddDays(startDate, k); break;
    case kUnitWeeks: date = AddDays(startDate, 7 * k); break;
    case kUnitMonths: date = AddMonths(startDate, k); break;
    case kUnitYears: date = AddMonths(startDate, 12 * k); break;
  }
  CheckResult(date);
  if (options.CalcFirstDay) date = AddDays(date, 1);
  CheckResult(date);
  return date;
}

// The period statistics between the start and candidates k days away from it, in one
// search record that every evaluation reuses.
class CandidateCounter {
 public:
  CandidateCounter(const CalcOptions& options, const WeekMask& week, bool backward,
                   uint8_t unit, TDateTime startDate)
      : options_(options), week_(week), backward_(backward), unit_(unit), start_(startDate) {}
  CandidateCounter(const CandidateCounter&) = delete;
  CandidateCounter& operator=(const CandidateCounter&) = delete;
  ~CandidateCounter() { ReleaseResultCalc(res_); }

  TDateTime Candidate(int64_t k) const { return AddDays(start_, backward_ ? -k : k); }

  // Working days (or days off) of the period from the start to candidate k, as
  // CalcTwoDays counts them: the start first when moving forward, last when backward.
  int64_t CountAt(int64_t k) {
    const TDateTime candidate = Candidate(k);
    // Only the counts are read: the list of the last evaluation is dropped, so that a
    // long search does not pile up the entries of every period.
    ReleaseResultCalc(res_);
    if (backward_) {
      CalcTwoDays(options_, week_, res_, candidate, start_);
    } else {
      CalcTwoDays(options_, week_, res_, start_, candidate);
    }
    return unit_ == kUnitWorkDays ? res_.InPerWorkDays : res_.InPerHoliDays;
  }

 private:
  const CalcOptions& options_;
  const WeekMask& week_;
  bool backward_;
  uint8_t unit_;
  TDateTime start_;
  HVRResultCalc res_{};
};

// The first candidate, moving away from the start a day at a time, whose period counts
// `amount` days: the end of a staged search with a last stage of 1-day steps.
//
// Each day adds at most one to the count, so from a candidate that counts c < amount no
// candidate nearer than amount - c days can reach it, and one that far away that does
// reach it is the first. Stepping by what remains is thus exact and takes few evaluations
// (+250 working days: about 8). Where a step counts nothing (a week without working days,
// long runs of holidays) the next step doubles, and a step that then passes the amount is
// halved back; so even hopeless searches end after a few dozen evaluations.
TDateTime SearchCountedDays(const CalcOptions& options, const WeekMask& week, bool backward,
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
  const auto beyond = [&] {
    if (calendarEnd < periodEnd) {
      Fail(ErrorKind::Argument, "the moved date would lie outside the years 100 to 9999");
    }
    Fail(ErrorKind::Limit, "the period to count would hold more than " +
                               std::to_string(kMaxCountedPeriodDays) + " days");
  };

  CandidateCounter counter(options, week, backward, unit, startDate);
  int64_t below = 0;                              // counts too few (0: the start itself)
  int64_t counted = options.CalcFirstDay ? 1 : 0; // at most what `below` counts
  int64_t lastStep = 0;
  bool stood = false;  // the last step counted nothing
  for (;;) {
    const int64_t exact = std::max<int64_t>(1, amount - counted);
    if (below + exact > farthest) beyond();
    const int64_t step = stood ? std::max(exact, 2 * lastStep) : exact;
    const int64_t k = std::min(below + step, farthest);
    const int64_t count = counter.CountAt(k);
    if (count >= amount) {
      if (k - below == exact) return counter.Candidate(k);
      int64_t reached = k;  // a doubled step: halve back to the first that reaches it
      while (reached - below > 1) {
        const int64_t middle = below + (reached - below) / 2;
        (counter.CountAt(middle) >= amount ? reached : below) = middle;
      }
      return counter.Candidate(reached);
    }
    if (k == farthest) beyond();
    stood = count <= counted;
    lastStep = k - below;
    below = k;
    counted = count;
  }
}

}  // namespace

TDateTime CalcDate(const CalcOptions& options, const WeekMask& week, bool backward,
                   uint8_t unit, int32_t amount, TDateTime startDate) {
  if (unit > kUnitYears) {
    Fail(ErrorKind::Argument, "unknown unit " + std::to_string(unit) + " (0 to 5)");
  }
  if (unit == kUnitWorkDays || unit == kUnitDaysOff) {
    return SearchCountedDays(options, week, backward, unit, amount, startDate);
  }
  const int64_t k = (backward ? -1 : 1) * int64_t{amount};
  return ShiftByCalendar(options, k, unit, startDate);
}

}  // namespace hv::calc
