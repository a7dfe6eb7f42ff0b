// A compiled calendar seen through one week, with the years its data covers: the calendar
// a host asks. Its rules are written once, over the one judgement IsWorking: a day
// adjusted by a convention, moves by working days both ways, the next and previous working
// day, counts, and the kind of a day with the row behind it.
//
//   CalendarView ru(calendar, WeekMask::FromPattern("1111100"));
//   ru.Adjust(MakeDay(2024, 6, 30), Convention::ModifiedFollowing);  // 2024-06-28
//   ru.AddWorking(MakeDay(2025, 1, 1), -1);  // 2024-12-28, a Saturday worked by transfer
//
// Outside the rows' span only the week counts; Covers tells a host when an answer reaches
// there. The hot questions are inline: a call costs a few instructions beyond the bits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/error.h"
#include "core/calendar.h"
#include "core/conventions.h"
#include "core/day_info.h"
#include "core/week_mask.h"

namespace hv::core {

// A period's days, both ends included; all zero for a period that ends before it starts.
struct PeriodCounts {
  int64_t calendarDays = 0;
  int64_t workingDays = 0;
  int64_t daysOff = 0;   // calendarDays - workingDays
  int64_t holidays = 0;  // holidays and transferred days off on days the week works
  int64_t weeks = 0;     // whole weeks: calendarDays / 7
};

class CalendarView {
 public:
  // `countryLanguage` gives the language most of the key's names are in besides English
  // ("" when none); it is asked once, when a name is first missing in the language asked.
  CalendarView(std::shared_ptr<const Calendar> calendar, WeekMask week,
               std::function<std::u16string()> countryLanguage = {});
  CalendarView(const CalendarView&) = delete;
  CalendarView& operator=(const CalendarView&) = delete;

  const Calendar& Compiled() const { return *calendar_; }
  WeekMask Week() const { return week_; }

  // ---- The years the data covers: the database's record, else the years the rows span ----
  bool HasCoverage() const { return lastYear_ >= firstYear_; }
  int32_t FirstYear() const { return firstYear_; }
  int32_t LastYear() const { return lastYear_; }
  // Whether every day from a to b (in either order) lies within the covered years.
  bool Covers(Day a, Day b) const {
    return HasCoverage() && std::min(a, b) >= coveredFirst_ && std::max(a, b) <= coveredLast_;
  }

  // ---- Days ----
  bool IsWorking(Day d) const { return calendar_->IsWorking(d, week_); }
  int64_t CountWorking(Day first, Day last) const {
    return calendar_->CountWorking(first, last, week_);
  }
  PeriodCounts Count(Day first, Day last) const;
  DayInfo Describe(Day d) const;

  // ---- Moves. HV_ERR_LIMIT when no working day lies within the supported years ----
  Day Adjust(Day d, Convention convention) const;
  // n working days after `from` (n > 0) or before it (n < 0); n = 0 is Following.
  // HV_ERR_ARGUMENT when the day would leave the supported years; HV_ERR_LIMIT when the
  // week has no working day.
  Day AddWorking(Day from, int64_t n) const;
  // The first working day strictly after d, the last strictly before.
  Day Next(Day d) const;
  Day Prev(Day d) const;

  // The language most of the key's names are in besides English; "" when none.
  const std::u16string& CountryLanguage() const;

 private:
  // Beyond this many working days a move leaves the supported years whatever the week.
  static constexpr int64_t kFarthestMove = 4'000'000;

  Day Following(Day d) const {
    const std::optional<Day> found = calendar_->NextWorking(d, kLastSupportedDay, week_);
    if (!found) [[unlikely]] FailNoWorkingDay("on or after");
    return *found;
  }
  Day Preceding(Day d) const {
    const std::optional<Day> found = calendar_->PrevWorking(d, kFirstSupportedDay, week_);
    if (!found) [[unlikely]] FailNoWorkingDay("on or before");
    return *found;
  }
  Day AdjustWithinMonth(Day d, Convention convention) const;
  Day Nearest(Day d) const;
  [[noreturn, gnu::cold]] static void FailNoWorkingDay(const char* where);
  [[noreturn, gnu::cold]] static void FailMoveOutside();
  [[noreturn, gnu::cold]] void FailMove() const;  // a move within reach that found no day

  std::shared_ptr<const Calendar> calendar_;
  WeekMask week_;
  int32_t firstYear_ = 0, lastYear_ = -1;
  Day coveredFirst_{}, coveredLast_{};  // the covered years' first and last day, when any
  std::function<std::u16string()> countryLanguageSource_;
  mutable std::once_flag countryLanguageOnce_;
  mutable std::u16string countryLanguage_;
};

inline Day CalendarView::Adjust(Day d, Convention convention) const {
  switch (convention) {
    case Convention::Unadjusted: return d;
    case Convention::Following: return Following(d);
    case Convention::Preceding: return Preceding(d);
    case Convention::ModifiedFollowing:
    case Convention::ModifiedPreceding: return AdjustWithinMonth(d, convention);
    case Convention::Nearest: return Nearest(d);
  }
  Fail(ErrorKind::Argument, "unknown convention " + std::to_string(static_cast<int32_t>(convention)));
}

inline Day CalendarView::AddWorking(Day from, int64_t n) const {
  if (n == 0) return Following(from);
  if (n > kFarthestMove || n < -kFarthestMove) [[unlikely]] FailMoveOutside();
  if (Day found; calendar_->NthWorkingInSpan(from, n, week_, found)) [[likely]] return found;
  const std::optional<Day> found = calendar_->NthWorking(from, n, week_);
  if (!found) [[unlikely]] FailMove();
  return *found;
}

inline PeriodCounts CalendarView::Count(Day first, Day last) const {
  PeriodCounts counts;
  if (last < first) return counts;
  counts.calendarDays = DaysBetween(first, last) + 1;
  const Calendar::DayCounts days = calendar_->CountDays(first, last, week_);
  counts.workingDays = days.working;
  counts.daysOff = counts.calendarDays - counts.workingDays;
  counts.holidays = days.offOnWeekWorkdays;
  counts.weeks = counts.calendarDays / 7;
  return counts;
}

}  // namespace hv::core
