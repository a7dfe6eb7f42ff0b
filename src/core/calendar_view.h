// A compiled calendar seen through one week, with the years its data covers: the calendar
// a host asks. Its rules are written once, over the one judgement IsWorking: a day
// adjusted by a convention, moves by working days both ways, the next and previous working
// day, counts, and the kind of a day with the row behind it.
//
//   CalendarView ru(calendar, WeekMask::FromPattern("1111100"));
//   ru.Adjust(MakeDay(2024, 6, 30), Convention::ModifiedFollowing);  // 2024-06-28
//   ru.AddWorking(MakeDay(2025, 1, 1), -1);  // 2024-12-28, a Saturday worked by transfer
//
// Its calendar is compiled over the years the data covers (Reach::CoveredYears): beyond them
// only the week counts, and Covers tells a host when an answer reaches there. The hot questions are inline: a call costs a few instructions beyond the bits.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/calendar.h"
#include "core/conventions.h"
#include "core/day_info.h"
#include "core/quick_days.h"
#include "core/ranked_days.h"
#include "core/week_mask.h"
#include "core/working_plan.h"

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
               std::function<std::u16string()> countryLanguage = {}, bool datedWeeks = false);
  // A joint calendar: a day works only when it works in every member; its coverage is the
  // members' common years, its week outside the data every member's.
  explicit CalendarView(std::vector<std::shared_ptr<const CalendarView>> members);
  // A layer over a base calendar (a company's own days over a shipped key): the layer's
  // holidays and transfers over the base's days, its short days over the base's; the
  // base's week, first day and covered years.
  CalendarView(std::shared_ptr<const Calendar> layer, std::shared_ptr<const CalendarView> base,
               std::function<std::u16string()> countryLanguage);
  CalendarView(const CalendarView&) = delete;
  CalendarView& operator=(const CalendarView&) = delete;

  const Calendar& Compiled() const { return *calendar_; }
  WeekMask Week() const { return week_; }
  // The week in force on a day: the key's own unless a dated week replaces it.
  WeekMask WeekOn(Day d) const;
  // The members of a joint calendar; empty for one key.
  const std::vector<std::shared_ptr<const CalendarView>>& Members() const { return members_; }
  // The base of a layer; null for any other calendar. A layer's day of DayInfo::member 0
  // is the base's, of member 1 the layer's own.
  const std::shared_ptr<const CalendarView>& Base() const { return base_; }
  // Judged day by day (dated weeks, a joint calendar) rather than by the one week.
  bool Planned() const { return plan_ != nullptr; }
  // One key whose week changed at dates (Calendar rows' weeks), opened with its own week.
  bool DatedWeeks() const { return datedWeeks_; }
  // The database holds shortened and part-day days for the key, its base or a member.
  bool HasShortDays() const;
  // The first year whose data is provisional; 0 when none is.
  int32_t ProvisionalFrom() const { return provisionalFrom_; }
  // Whether any day from a to b (in either order) lies in a provisional year.
  bool TouchesProvisional(Day a, Day b) const {
    return provisionalFrom_ && std::max(a, b) >= provisionalFirst_ && std::min(a, b) <= coveredLast_;
  }

  // ---- The years the data covers (Calendar::FirstCoveredYear): a calendar compiled over
  // them (Reach::CoveredYears) answers by the week alone beyond them ----
  bool HasCoverage() const { return lastYear_ >= firstYear_; }
  int32_t FirstYear() const { return firstYear_; }
  int32_t LastYear() const { return lastYear_; }
  // Whether every day from a to b (in either order) lies within the covered years.
  bool Covers(Day a, Day b) const {
    return HasCoverage() && std::min(a, b) >= coveredFirst_ && std::max(a, b) <= coveredLast_;
  }
  // Whether every day from a to b lies within the covered years and before any provisional
  // one: the answer needs no notice. One test on the hot path.
  bool Settled(Day a, Day b) const {
    return std::min(a, b) >= coveredFirst_ && std::max(a, b) <= settledLast_;
  }

  // The notices an answer about the days from a to b (in either order) carries, as bits:
  // kOutsideData unless Covers, kProvisional when TouchesProvisional. Without branches:
  // random days on either side of an edge would mispredict them.
  static constexpr unsigned kOutsideData = 1, kProvisional = 2;
  // NoticeBits' edges as day numbers: the covered days (none: an empty range), the first
  // provisional day (none: past every day). A copy for a loop, whose stores then alias none.
  struct NoticeEdges {
    int64_t coverLo = INT64_MAX, coverHi = INT64_MIN, provisionalLo = INT64_MAX, provisionalHi = 0;
    unsigned Bits(Day a, Day b) const {
      const int64_t lo = std::min(a, b).time_since_epoch().count();
      const int64_t hi = std::max(a, b).time_since_epoch().count();
      const unsigned outside = static_cast<unsigned>(lo < coverLo) | static_cast<unsigned>(hi > coverHi);
      const unsigned provisional =
          static_cast<unsigned>(hi >= provisionalLo) & static_cast<unsigned>(lo <= provisionalHi);
      return outside * kOutsideData | provisional * kProvisional;
    }
  };
  const NoticeEdges& Edges() const { return edges_; }
  unsigned NoticeBits(Day a, Day b) const { return edges_.Bits(a, b); }

  // ---- Days ----
  bool IsWorking(Day d) const {
    if (plan_) [[unlikely]] return plan_->IsWorking(d);
    if (const uint64_t at = days_.At(d); at < days_.days) [[likely]] return days_.Working(at);
    return week_.IsWorking(d);
  }
  int64_t CountWorking(Day first, Day last) const {
    if (plan_) [[unlikely]] return plan_->CountWorking(first, last);
    if (const uint64_t a = days_.At(first), b = days_.At(last); a <= b && b < days_.days) [[likely]] {
      return days_.CountWorking(a, b);
    }
    if (ranked_.Usable() && first <= last) {
      return ranked_.Rank(AddDays(last, 1)) - ranked_.Rank(first);
    }
    return calendar_->CountWorking(first, last, week_);
  }
  [[gnu::always_inline]] PeriodCounts Count(Day first, Day last) const;
  // The kind of a day, with the row behind it. `paidWorks` describes a paid non-working day
  // as the working day the norms of working time count it as (kind PaidNonWorking still).
  DayInfo Describe(Day d, bool paidWorks = false) const;
  // A paid non-working day that would work otherwise (in a joint calendar: off only as
  // such in the members that are off).
  bool PaidOff(Day d) const;
  // The PaidOff days of [first, last] of a calendar judged by one week (not Planned).
  int64_t CountPaidOff(Day first, Day last) const {
    return calendar_->CountPaidOff(first, last, week_);
  }

  // The span's bits for a host's hottest answers, when this calendar is judged by its one
  // week over a span of exactly the covered years; `days` 0 otherwise.
  QuickDays Quick() const;
  // The working days before each day of the span and the day after it (days + 1 counts),
  // made on first use; null when Quick has no days. For batches of counts: one lookup an end.
  const int32_t* DayRanks() const;

  // Every supported day's working days by rank; null for a plan or a week without working
  // days. For loops over many days: a move, a roll and a count are a rank and a select.
  const RankedDays* Ranked() const { return ranked_.Usable() ? &ranked_ : nullptr; }

  // ---- Moves. HV_ERR_LIMIT when no working day lies within the supported years ----
  Day Adjust(Day d, Convention convention) const;
  // n working days after `from` (n > 0) or before it (n < 0); n = 0 is Following.
  // HV_ERR_ARGUMENT when the day would leave the supported years; HV_ERR_LIMIT when the
  // week has no working day.
  [[gnu::always_inline]] Day AddWorking(Day from, int64_t n) const;
  // The first working day strictly after d, the last strictly before.
  Day Next(Day d) const;
  Day Prev(Day d) const;
  // The same answers where they need no search and raise nothing; false otherwise (then
  // the calls above answer or raise): for a host's hot path, which need guard nothing.
  [[gnu::always_inline]] bool TryAddWorking(Day from, int64_t n, Day& found) const;
  bool TryAdjust(Day d, Convention convention, Day& found) const;
  bool TryNext(Day d, Day& found) const {
    return d < kLastSupportedDay && TryFollowing(AddDays(d, 1), found);
  }
  bool TryPrev(Day d, Day& found) const {
    return d > kFirstSupportedDay && TryPreceding(AddDays(d, -1), found);
  }

  // The language most of the key's names are in besides English; "" when none.
  const std::u16string& CountryLanguage() const;

 private:
  // Beyond this many working days a move leaves the supported years whatever the week.
  static constexpr int64_t kFarthestMove = 4'000'000;

  std::optional<Day> NextFound(Day d) const {
    if (plan_) [[unlikely]] return plan_->NextWorking(d, kLastSupportedDay);
    return calendar_->NextWorking(d, kLastSupportedDay, week_);
  }
  std::optional<Day> PrevFound(Day d) const {
    if (plan_) [[unlikely]] return plan_->PrevWorking(d, kFirstSupportedDay);
    return calendar_->PrevWorking(d, kFirstSupportedDay, week_);
  }
  // With ranks, the working day on or after d is the one of d's rank, and on or before d
  // the one just below the rank of the day after: no branch on whether d works (random days
  // would mispredict it), no search.
  bool TryFollowing(Day d, Day& found) const {
    if (!ranked_.Usable()) [[unlikely]] return false;
    const int64_t t = ranked_.Rank(d);
    if (t >= ranked_.EndRank()) [[unlikely]] return false;
    found = ranked_.Select(t);
    return true;
  }
  bool TryPreceding(Day d, Day& found) const {
    if (!ranked_.Usable()) [[unlikely]] return false;
    const int64_t t = ranked_.Rank(AddDays(d, 1)) - 1;
    if (t < ranked_.FirstRank()) [[unlikely]] return false;
    found = ranked_.Select(t);
    return true;
  }
  bool TryAdjustApart(Day d, Convention convention, Day& found) const;
  Day Following(Day d) const {
    if (Day found; TryFollowing(d, found)) [[likely]] return found;
    if (IsWorking(d)) return d;
    const std::optional<Day> found = NextFound(d);
    if (!found) [[unlikely]] FailNoWorkingDay("on or after");
    return *found;
  }
  Day Preceding(Day d) const {
    if (Day found; TryPreceding(d, found)) [[likely]] return found;
    if (IsWorking(d)) return d;
    const std::optional<Day> found = PrevFound(d);
    if (!found) [[unlikely]] FailNoWorkingDay("on or before");
    return *found;
  }
  Day AdjustWithinMonth(Day d, Convention convention) const;
  // Count beyond the span's bits, without a plan.
  Calendar::DayCounts CountApart(Day first, Day last) const;
  // AddWorking beyond the span's bits: n = 0, the days outside the span, a plan.
  Day AddWorkingApart(Day from, int64_t n) const;
  Day Nearest(Day d) const;
  [[noreturn, gnu::cold]] static void FailNoWorkingDay(const char* where);
  [[noreturn, gnu::cold]] static void FailMoveOutside();
  [[noreturn, gnu::cold]] void FailMove() const;  // a move within reach that found no day

  DayInfo DescribeJoint(Day d, bool paidWorks) const;
  DayInfo DescribeLayer(Day d, bool paidWorks) const;
  bool LayerWorking(Day d) const;
  void SetCoveredDays();

  std::shared_ptr<const Calendar> calendar_;
  WeekMask week_;
  std::vector<std::shared_ptr<const CalendarView>> members_;
  std::shared_ptr<const CalendarView> base_;  // of a layer
  std::shared_ptr<const WorkingPlan> plan_;
  WeekDays days_;  // the calendar's through week_, when there is no plan
  // Every supported day's working days by rank, when there is no plan and the week works
  // some day: the moves, adjustments and counts that reach beyond the span.
  RankedDays ranked_;
  bool datedWeeks_ = false;  // only for dated weeks and joint calendars
  int32_t firstYear_ = 0, lastYear_ = -1, provisionalFrom_ = 0;
  Day coveredFirst_{}, coveredLast_{};  // the covered years' first and last day, when any
  Day provisionalFirst_{};
  Day settledLast_{Day::min()};  // the last day of the covered, not provisional years
  NoticeEdges edges_;
  std::function<std::u16string()> countryLanguageSource_;
  mutable std::once_flag dayRanksOnce_;
  mutable std::vector<int32_t> dayRanks_;
  mutable std::once_flag countryLanguageOnce_;
  mutable std::u16string countryLanguage_;
};

inline bool CalendarView::TryAdjust(Day d, Convention convention, Day& found) const {
  switch (convention) {
    case Convention::Unadjusted: found = d; return true;
    case Convention::Following: return TryFollowing(d, found);
    case Convention::Preceding: return TryPreceding(d, found);
    default: return TryAdjustApart(d, convention, found);
  }
}

inline Day CalendarView::Adjust(Day d, Convention convention) const {
  if (Day found; TryAdjust(d, convention, found)) [[likely]] return found;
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

inline bool CalendarView::TryAddWorking(Day from, int64_t n, Day& found) const {
  // A plan has no days_ and no ranks.
  if (n > kFarthestMove || n < -kFarthestMove) [[unlikely]] return false;
  if (days_.NthInSpan(from, n, found)) [[likely]] return true;
  if (!ranked_.Usable()) return false;
  // n working days after a day begin at the day after it; before it (and n = 0, Following)
  // at the day.
  const int64_t t = n > 0 ? ranked_.Rank(AddDays(from, 1)) + n - 1 : ranked_.Rank(from) + n;
  if (t < ranked_.FirstRank() || t >= ranked_.EndRank()) return false;
  found = ranked_.Select(t);
  return true;
}

inline Day CalendarView::AddWorking(Day from, int64_t n) const {
  if (Day found; TryAddWorking(from, n, found)) [[likely]] return found;
  return AddWorkingApart(from, n);
}

inline PeriodCounts CalendarView::Count(Day first, Day last) const {
  PeriodCounts counts;
  if (last < first) return counts;
  counts.calendarDays = DaysBetween(first, last) + 1;
  if (plan_) [[unlikely]] {
    counts.workingDays = plan_->CountWorking(first, last);
    counts.holidays = plan_->CountOffOnWeekWorkdays(first, last);
  } else if (const uint64_t a = days_.At(first), b = days_.At(last); a <= b && b < days_.days)
      [[likely]] {
    counts.workingDays = days_.CountWorking(a, b);
    counts.holidays = days_.CountOff(a, b);
  } else {
    const Calendar::DayCounts days = CountApart(first, last);
    counts.workingDays = days.working;
    counts.holidays = days.offOnWeekWorkdays;
  }
  counts.daysOff = counts.calendarDays - counts.workingDays;
  counts.weeks = counts.calendarDays / 7;
  return counts;
}

}  // namespace hv::core
