#include "calc/calc_date.h"

#include <string>

#include "calc/calc_two_days.h"
#include "interface/abi_memory.h"
#include "interface/error.h"

namespace hv::calc {
namespace {

// The search record of one call: handed to every evaluation, released on every exit.
struct SearchRecord {
  HVRResultCalc res{};
  SearchRecord() = default;
  SearchRecord(const SearchRecord&) = delete;
  SearchRecord& operator=(const SearchRecord&) = delete;
  ~SearchRecord() { ReleaseResultCalc(res); }
};

// The steps of the search, from large to small, and the remaining count above which each
// is taken.
struct Stage {
  int64_t above;
  int64_t step;
};
constexpr Stage kStages[] = {{100, 50}, {50, 25}, {30, 15}, {10, 5}, {0, 1}};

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

// Every step adds at most one counted day per calendar day and each stage stops while
// more than its step remains, so the count never passes amount before the 1-day stage,
// which then stops on the first day that reaches it.
TDateTime SearchCountedDays(const CalcOptions& options, const WeekMask& week, bool backward,
                            uint8_t unit, int32_t amount, TDateTime startDate) {
  if (options.CalcType != HV_CALC_CALENDAR) {
    Fail(ErrorKind::Limit, "working days and days off are counted in calendar mode only "
                           "(CalcType 1)");
  }
  if (amount <= 0) return startDate;
  const auto tooLong = [] {
    Fail(ErrorKind::Limit, "the period to count would hold more than " +
                               std::to_string(kMaxCountedPeriodDays) + " days");
  };
  if (amount > kMaxCountedPeriodDays) tooLong();

  SearchRecord record;
  const int64_t direction = backward ? -1 : 1;
  TDateTime candidate = startDate;
  int64_t offset = 0;  // days from startDate
  int64_t remaining = amount;
  for (const Stage& stage : kStages) {
    while (remaining > stage.above) {
      offset += stage.step;
      if (offset + 1 > kMaxCountedPeriodDays) tooLong();
      candidate = AddDays(startDate, direction * offset);
      CheckResult(candidate);
      // Only the counts are read: the list of the last evaluation is dropped, so that a
      // long search does not pile up the entries of every period.
      ReleaseResultCalc(record.res);
      if (backward) {
        CalcTwoDays(options, week, record.res, candidate, startDate);
      } else {
        CalcTwoDays(options, week, record.res, startDate, candidate);
      }
      const int64_t counted =
          unit == kUnitWorkDays ? record.res.InPerWorkDays : record.res.InPerHoliDays;
      remaining = amount - counted;
    }
  }
  return candidate;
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
