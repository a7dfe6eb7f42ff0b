/*
 * Builds a view in one of three forms, a single calendar, a layer over a base or a joint set, and
 * answers what the header's inline paths leave over. A single calendar under one week keeps day
 * bits in days_ and ranks in ranked_; the other forms, and dated weeks, give plan_ a rule for
 * judging a day. Each constructor settles the years first, then calls SetCoveredDays, which
 * derives the coverage and notice edges from them. Describe, PaidOff and WeekOn pass from a layer
 * to its base and from a joint view to its members. After construction only two caches change,
 * each behind a once flag.
 */
#include "core/calendar_view.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace hv::core {
namespace {

// The month with its year: with few working days the following one may lie a year on.
std::chrono::year_month MonthOf(Day d) {
  const std::chrono::year_month_day ymd{d};
  return ymd.year() / ymd.month();
}

// The first transfer row of a kind on a day.
std::optional<uint32_t> TransferRowOn(const Calendar& c, bool working, Day d) {
  std::optional<uint32_t> key;
  // The range is the single day d. The callback may run for several rows, so the test on key keeps
  // the first.
  c.ForEachTransfer(working, d, d, [&](const TransferRow& t, bool) {
    if (!key) key = t.key;
  });
  return key;
}

// Binary search, so the rows must be sorted by day. The pointer refers into the calendar's own
// rows and lasts only as long as they do; null means no row for the day.
const ShortDayRow* ShortDayOn(const Calendar& c, Day d) {
  const std::vector<ShortDayRow>& rows = c.Rows().shortDays;
  auto it = std::lower_bound(rows.begin(), rows.end(), d,
                             [](const ShortDayRow& r, Day x) { return r.day < x; });
  return it != rows.end() && it->day == d ? &*it : nullptr;
}

// Needs the rows sorted by day, like ShortDayOn, but hands back the key by value.
std::optional<uint32_t> PaidRowOn(const Calendar& c, Day d) {
  const std::vector<PaidDayRow>& rows = c.Rows().paidDays;
  auto it = std::lower_bound(rows.begin(), rows.end(), d,
                             [](const PaidDayRow& r, Day x) { return r.day < x; });
  if (it != rows.end() && it->day == d) return it->key;
  return std::nullopt;
}

}  // namespace

bool CalendarView::PaidOff(Day d) const {
  if (base_) {
    const Calendar& l = *calendar_;
    // A day the layer itself names as a holiday or a transfer takes its meaning from the layer, so
    // the base's paid day no longer shows through.
    if (l.OffTransfer(d) || l.CountingHoliday(d) || l.WorkingTransfer(d)) return false;
    return base_->PaidOff(d);
  }
  if (members_.empty()) return calendar_->PaidOff(d, WeekOn(d));
  // In a joint calendar every member that is off must be off as paid. With one member paid off and
  // the other working the answer is true; with the other on its weekend it is false.
  if (IsWorking(d)) return false;
  bool paid = false;
  for (const auto& m : members_) {
    if (m->IsWorking(d)) continue;
    if (!m->PaidOff(d)) return false;
    paid = true;
  }
  return paid;
}

CalendarView::CalendarView(std::shared_ptr<const Calendar> calendar, WeekMask week,
                           std::function<std::u16string()> countryLanguage, bool datedWeeks)
    : calendar_(std::move(calendar)),
      week_(week),
      countryLanguageSource_(std::move(countryLanguage)) {
  const CalendarRows& rows = calendar_->Rows();
  firstYear_ = calendar_->FirstCoveredYear();
  lastYear_ = calendar_->LastCoveredYear();
  if (rows.coverage) provisionalFrom_ = rows.coverage->provisionalFrom;
  SetCoveredDays();
  // Leaving plan_ null here is what sends the inline questions to days_ and ranked_. The ranks are
  // built from days_, so days_ comes first.
  if (!datedWeeks || rows.weeks.empty()) {  // the one week: no plan, the fast path
    days_ = calendar_->DaysOf(week_);
    ranked_ = RankedDays(days_, week_);
    return;
  }
  // Set before the plan is built: WeekOn, which both of the plan's rules call, answers week_ for
  // every day while this is false.
  datedWeeks_ = true;
  // A week that changed at dates: the span reaches every dated week, and each day is
  // judged by the week in force on it.
  Day first = rows.weeks.front().from, last = rows.weeks.back().to;
  if (calendar_->HasSpan()) {
    first = std::min(first, calendar_->SpanFirst());
    last = std::max(last, calendar_->SpanLast());
  }
  const Calendar* c = calendar_.get();
  plan_ = std::make_shared<const WorkingPlan>(
      first, last, week_, [&](Day d) { return c->IsWorking(d, WeekOn(d)); },
      [&](Day d) { return WeekOn(d).IsWorking(d); });
}

// Members are initialised in the order the class declares them, week_ before base_, so base is
// still readable for its week before it is moved from.
CalendarView::CalendarView(std::shared_ptr<const Calendar> layer,
                           std::shared_ptr<const CalendarView> base,
                           std::function<std::u16string()> countryLanguage)
    : calendar_(std::move(layer)),
      week_(base->Week()),
      base_(std::move(base)),
      countryLanguageSource_(std::move(countryLanguage)) {
  firstYear_ = base_->firstYear_;
  lastYear_ = base_->lastYear_;
  provisionalFrom_ = base_->provisionalFrom_;
  SetCoveredDays();
  // Judged day by day wherever the base or the layer is judged otherwise than by the week.
  Day first = kLastSupportedDay, last = kFirstSupportedDay;
  // The range starts inverted, so the first call sets both ends and later calls only stretch it.
  auto widen = [&](Day a, Day b) {
    first = std::min(first, a);
    last = std::max(last, b);
  };
  if (base_->HasCoverage()) widen(base_->coveredFirst_, base_->coveredLast_);
  // A base with a plan is judged by that plan, so its span counts; without one, the span of its
  // calendar does.
  if (base_->plan_ && base_->plan_->HasSpan()) widen(base_->plan_->First(), base_->plan_->Last());
  if (!base_->plan_ && base_->calendar_->HasSpan()) {
    widen(base_->calendar_->SpanFirst(), base_->calendar_->SpanLast());
  }
  if (calendar_->HasSpan()) widen(calendar_->SpanFirst(), calendar_->SpanLast());
  // Nothing widened the range, so it becomes exactly empty, with last one day before first,
  // instead of running backwards over all supported days.
  if (last < first) last = AddDays(first, -1);
  // LayerWorking asks the base's IsWorking and not this view's own, which depends on the plan_
  // being built here.
  plan_ = std::make_shared<const WorkingPlan>(
      first, last, week_, [&](Day d) { return LayerWorking(d); },
      [&](Day d) { return WeekOn(d).IsWorking(d); });
}

// The layer's transfers and holidays decide a day they name (a day off over a working day
// it works, as a transfer does); every other day is the base's.
bool CalendarView::LayerWorking(Day d) const {
  const Calendar& l = *calendar_;
  // Days off are tested before working transfers, so a day the layer names both ways is off.
  if (l.OffTransfer(d) || l.CountingHoliday(d) || l.PaidDay(d)) return false;
  if (l.WorkingTransfer(d)) return true;
  return base_->IsWorking(d);
}

DayInfo CalendarView::DescribeLayer(Day d, bool paidWorks) const {
  const Calendar& l = *calendar_;
  const bool off = l.OffTransfer(d), holiday = l.CountingHoliday(d), work = l.WorkingTransfer(d);
  const ShortDayRow* s = ShortDayOn(l, d);
  DayInfo below = base_->Describe(d, paidWorks);
  // The base may be a joint calendar or a layer itself and have set its own member number; seen
  // from this layer its answer is member 0.
  below.member = 0;
  if (!off && !holiday && !work && !s) return below;
  DayInfo info;
  info.member = 1;
  info.working = IsWorking(d);
  // The same precedence as in LayerWorking: a transferred day off, then a holiday, then a working
  // transfer.
  if (off) {
    info.kind = DayKind::TransferredOff;
    info.row = TransferRowOn(l, false, d);
  } else if (holiday) {
    info.kind = DayKind::Holiday;
    info.row = l.HolidayKeyOn(d);
  } else if (work) {
    // A transfer to work on a day the base already works changes nothing, so the base's kind stays
    // while the row names the layer's transfer.
    info.kind = below.working ? below.kind : DayKind::TransferredWork;
    info.row = TransferRowOn(l, true, d);
  } else {
    info = below;  // only a short day of the layer's: the base's day, the layer's cut
    info.member = 1;
    info.row.reset();
    // The base's cut is cleared so that it can't mix with the layer's, as when the base cuts hours
    // and the layer sets a part day.
    info.shortened = false;
    info.hoursCut = info.partDay = 0;
  }
  if (s && info.working) {
    if (s->partDay) {
      info.partDay = s->fraction;
    } else {
      info.shortened = true;
      info.hoursCut = s->hours;
    }
    if (!info.row) info.row = s->key;
  }
  return info;
}

// calendar_ is declared before members_, so it is read from the first member before the vector is
// moved. An empty vector makes at() throw.
CalendarView::CalendarView(std::vector<std::shared_ptr<const CalendarView>> members)
    : calendar_(members.at(0)->calendar_), members_(std::move(members)) {
  unsigned bits = 0x7f;
  bool any = false;
  Day first = kLastSupportedDay, last = kFirstSupportedDay;
  // Starts from the widest range and narrows it: members covering 2000 to 2025 and 2010 to 2030
  // leave 2010 to 2025.
  firstYear_ = INT32_MIN;
  lastYear_ = INT32_MAX;
  for (const auto& m : members_) {
    // A weekday stays only if every member works it: Monday to Friday with Sunday to Thursday
    // gives Monday to Thursday.
    bits &= m->week_.Bits();
    if (!m->HasCoverage()) {
      // One member without coverage leaves the joint view with none. The inverted years also keep
      // later members from opening the range again.
      firstYear_ = 0;
      lastYear_ = -1;
    } else if (firstYear_ <= lastYear_) {
      firstYear_ = std::max(firstYear_, m->firstYear_);
      lastYear_ = std::min(lastYear_, m->lastYear_);
    }
    if (m->provisionalFrom_) {
      // Takes the earliest provisional year. Zero means none, so a plain minimum would let a
      // member without one wipe out the others' year.
      provisionalFrom_ = provisionalFrom_ ? std::min(provisionalFrom_, m->provisionalFrom_)
                                          : m->provisionalFrom_;
    }
    // The days where a member is judged otherwise than by its week alone.
    auto widen = [&](Day a, Day b) {
      any = true;
      first = std::min(first, a);
      last = std::max(last, b);
    };
    if (m->plan_) {
      if (m->plan_->HasSpan()) widen(m->plan_->First(), m->plan_->Last());
    } else if (m->calendar_->HasSpan()) {
      widen(m->calendar_->SpanFirst(), m->calendar_->SpanLast());
    }
  }
  // Members with no year in common, such as 2000 to 2005 and 2010 to 2015, end up inverted and get
  // the same 0 and -1 as any view without coverage.
  if (firstYear_ > lastYear_) {
    firstYear_ = 0;
    lastYear_ = -1;
  }
  // A provisional year before the common years is moved up to their start: 2008 becomes 2010 when
  // the common years begin in 2010.
  if (provisionalFrom_ && HasCoverage()) provisionalFrom_ = std::max(provisionalFrom_, firstYear_);
  SetCoveredDays();
  week_ = WeekMask::FromBits(bits);
  if (!any) last = AddDays(first, -1);
  plan_ = std::make_shared<const WorkingPlan>(
      first, last, week_,
      [&](Day d) {
        for (const auto& m : members_) {
          if (!m->IsWorking(d)) return false;
        }
        return true;
      },
      [&](Day d) { return WeekOn(d).IsWorking(d); });
}

Day CalendarView::AddWorkingApart(Day from, int64_t n) const {
  // Handled first so that a failure is raised as Following's limit error, not as a move outside
  // the supported years.
  if (n == 0) return Following(from);
  if (n > kFarthestMove || n < -kFarthestMove) [[unlikely]] FailMoveOutside();
  // TryAddWorking has answered every move the ranks hold.
  if (ranked_.Usable()) [[unlikely]] FailMoveOutside();
  // What remains is a plan, or a week without working days, for which there are no ranks; both
  // need a search.
  const std::optional<Day> found =
      plan_ ? plan_->NthWorking(from, n) : calendar_->NthWorking(from, n, week_);
  if (!found) [[unlikely]] FailMove();
  return *found;
}

Calendar::DayCounts CalendarView::CountApart(Day first, Day last) const {
  if (!ranked_.Usable()) return calendar_->CountDays(first, last, week_);
  Calendar::DayCounts counts;
  // A rank counts the working days before its day, so the day after last is needed to include last
  // itself.
  counts.working = ranked_.Rank(AddDays(last, 1)) - ranked_.Rank(first);
  // Beyond the span no day the week works is off.
  const int64_t a = std::max<int64_t>(DaysBetween(days_.first, first), 0);
  // Both offsets are clipped to the span: with first 10 days before a 365-day span and last at
  // offset 4, a is 0 and b is 4. The subtraction is signed, so an empty span gives b = -1 and
  // nothing is counted.
  const int64_t b = std::min<int64_t>(DaysBetween(days_.first, last), static_cast<int64_t>(days_.days) - 1);
  if (a <= b) counts.offOnWeekWorkdays = days_.CountOff(static_cast<uint64_t>(a), static_cast<uint64_t>(b));
  return counts;
}

// Must run after firstYear_, lastYear_ and provisionalFrom_ are final, and before anything asks
// Covers, Settled or NoticeBits.
void CalendarView::SetCoveredDays() {
  using namespace std::chrono;
  if (HasCoverage()) {
    coveredFirst_ = sys_days{year{firstYear_} / January / 1};
    coveredLast_ = sys_days{year{lastYear_} / December / 31};
  }
  if (provisionalFrom_) provisionalFirst_ = sys_days{year{provisionalFrom_} / January / 1};
  // With 2010 to 2026 covered and 2026 provisional, the last settled day is 2025-12-31. Without
  // coverage it is the smallest day, so Settled fails for every supported day.
  settledLast_ = !HasCoverage()      ? Day::min()
                 : provisionalFrom_ ? std::min(coveredLast_, AddDays(provisionalFirst_, -1))
                                    : coveredLast_;
  // Without coverage the edges keep their initial inverted values, which put every day outside.
  if (HasCoverage()) {
    edges_.coverLo = coveredFirst_.time_since_epoch().count();
    edges_.coverHi = coveredLast_.time_since_epoch().count();
  }
  if (provisionalFrom_) edges_.provisionalLo = provisionalFirst_.time_since_epoch().count();
  // Harmless to set without a provisional year, since provisionalLo then stays past every day.
  edges_.provisionalHi = coveredLast_.time_since_epoch().count();
}

bool CalendarView::HasShortDays() const {
  if (calendar_->Rows().hasShortDays || (base_ && base_->HasShortDays())) return true;
  return std::any_of(members_.begin(), members_.end(),
                     [](const auto& m) { return m->HasShortDays(); });
}

WeekMask CalendarView::WeekOn(Day d) const {
  if (base_) return base_->WeekOn(d);
  if (!members_.empty()) {
    unsigned bits = 0x7f;
    for (const auto& m : members_) bits &= m->WeekOn(d).Bits();
    return WeekMask::FromBits(bits);
  }
  if (!datedWeeks_) return week_;
  const std::vector<WeekRow>& weeks = calendar_->Rows().weeks;
  // Finds the first week that starts after d, so the one before it is the only candidate. This
  // needs the rows sorted by start and not overlapping. With weeks for January to March and June
  // to August, 15 April steps back to the first, lies past its end and gets week_.
  auto it = std::upper_bound(weeks.begin(), weeks.end(), d,
                             [](Day x, const WeekRow& w) { return x < w.from; });
  if (it == weeks.begin()) return week_;
  --it;
  return d <= it->to ? WeekMask::FromBits(it->weekBits) : week_;
}

DayInfo CalendarView::DescribeJoint(Day d, bool paidWorks) const {
  DayInfo info;
  info.working = IsWorking(d) || (paidWorks && PaidOff(d));
  const bool byWeek = WeekOn(d).IsWorking(d);
  info.kind = info.working ? (byWeek ? DayKind::Working : DayKind::TransferredWork) : DayKind::Weekend;
  bool kindSet = info.working;
  for (size_t i = 0; i < members_.size(); ++i) {
    const DayInfo m = members_[i]->Describe(d, paidWorks);
    // The first member that makes the day off gives its kind.
    if (!kindSet && !m.working) {
      info.kind = m.kind;
      kindSet = true;
    }
    if (info.working && m.shortened) {
      info.shortened = true;
      // The largest cut wins and cuts are not added: members cutting 1 and 2 hours give 2.
      info.hoursCut = std::max(info.hoursCut, m.hoursCut);
    }
    if (info.working) info.partDay = std::max(info.partDay, m.partDay);
    // The row comes from the first member that has one, which need not be the member that gave the
    // kind; member says whose row it is.
    if (m.row && !info.row) {
      info.row = m.row;
      info.member = static_cast<uint32_t>(i);
    }
  }
  if (!info.working) {
    info.shortened = false;
    info.hoursCut = 0;
  }
  return info;
}

DayInfo CalendarView::Describe(Day d, bool paidWorks) const {
  if (!members_.empty()) return DescribeJoint(d, paidWorks);
  if (base_) return DescribeLayer(d, paidWorks);
  const Calendar& c = *calendar_;
  const bool byWeek = WeekOn(d).IsWorking(d), holiday = c.CountingHoliday(d),
             workTransfer = c.WorkingTransfer(d), offTransfer = c.OffTransfer(d);
  DayInfo info;
  info.working = IsWorking(d);
  // The latest layer that changes the day names it: a paid non-working day on a day that
  // works otherwise, a transferred day off, a transferred working day on a day otherwise
  // off, a holiday; a plain day keeps the name of a transferred working day that changed
  // nothing.
  if (c.PaidDay(d) && c.PaidOff(d, WeekOn(d))) {
    info.kind = DayKind::PaidNonWorking;
    info.row = PaidRowOn(c, d);
    // The kind stays paid non-working either way; only the working flag follows the caller. When
    // it is true, a short day can still cut the day below.
    info.working = paidWorks;
  } else if (offTransfer) {
    info.kind = DayKind::TransferredOff;
    info.row = TransferRowOn(c, false, d);
  } else if (workTransfer && (!byWeek || holiday)) {
    info.kind = DayKind::TransferredWork;
    info.row = TransferRowOn(c, true, d);
  } else if (holiday) {
    info.kind = DayKind::Holiday;
    info.row = c.HolidayKeyOn(d);
  } else {
    info.kind = byWeek ? DayKind::Working : DayKind::Weekend;
    if (workTransfer) info.row = TransferRowOn(c, true, d);
  }
  // Only a working day is shortened; the short day's row names it when nothing else does.
  if (const ShortDayRow* s = ShortDayOn(c, d); s && info.working) {
    if (s->partDay) {
      info.partDay = s->fraction;
    } else {
      info.shortened = true;
      info.hoursCut = s->hours;
    }
    if (!info.row) info.row = s->key;
  }
  return info;
}

// On a Monday to Friday week, ModifiedPreceding of Saturday 2024-06-01 finds 31 May, leaves the
// month and returns 3 June. The fallback's month isn't checked, so a month without working days
// gives a day outside it.
Day CalendarView::AdjustWithinMonth(Day d, Convention convention) const {
  if (convention == Convention::ModifiedFollowing) {
    const Day f = Following(d);
    return MonthOf(f) == MonthOf(d) ? f : Preceding(d);
  }
  const Day p = Preceding(d);
  return MonthOf(p) == MonthOf(d) ? p : Following(d);
}

bool CalendarView::TryAdjustApart(Day d, Convention convention, Day& found) const {
  if (!ranked_.Usable()) return false;
  // A working day d is both ranks' day.
  const int64_t after = ranked_.Rank(d), before = ranked_.Rank(AddDays(d, 1)) - 1;
  // Both sides are needed here. Near the ends of the supported days one may be missing, and the
  // caller then falls back to the searches, which can do with one.
  if (after >= ranked_.EndRank() || before < ranked_.FirstRank()) return false;
  const Day f = ranked_.Select(after), p = ranked_.Select(before);
  if (convention == Convention::Nearest) {
    // A tie goes to the later day: a Wednesday holiday between working days moves to Thursday.
    found = DaysBetween(d, f) <= DaysBetween(p, d) ? f : p;
    return true;
  }
  // The days of d's month before and after it.
  const std::chrono::year_month_day ymd{d};
  // For 30 June into is 29 and left is 0, so a following day on 1 July, one day off, is outside
  // the month. Comparing distances avoids converting f and p to dates.
  const int64_t into = static_cast<int64_t>(unsigned{ymd.day()}) - 1;
  const int64_t left = static_cast<int64_t>(DaysInMonth(int{ymd.year()}, unsigned{ymd.month()})) - 1 - into;
  const bool followingInMonth = DaysBetween(d, f) <= left, precedingInMonth = DaysBetween(p, d) <= into;
  if (convention == Convention::ModifiedFollowing) {
    found = followingInMonth ? f : p;
  } else {
    found = precedingInMonth ? p : f;
  }
  return true;
}

Day CalendarView::Nearest(Day d) const {
  if (IsWorking(d)) return d;  // most days: one bit, no search either way
  const std::optional<Day> f = NextFound(d);
  const std::optional<Day> p = PrevFound(d);
  if (!f && !p) Fail(ErrorKind::Limit, "no working day near the day");
  // With a working day on one side only, that one is the answer however far it lies.
  if (!p) return *f;
  if (!f) return *p;
  return DaysBetween(d, *f) <= DaysBetween(*p, d) ? *f : *p;
}

Day CalendarView::Next(Day d) const {
  // Tested before stepping, so that the search never starts outside the supported days.
  if (d == kLastSupportedDay) Fail(ErrorKind::Limit, "no day after 9999-12-31");
  return Following(AddDays(d, 1));
}

Day CalendarView::Prev(Day d) const {
  if (d == kFirstSupportedDay) Fail(ErrorKind::Limit, "no day before 0100-01-01");
  return Preceding(AddDays(d, -1));
}

QuickDays CalendarView::Quick() const {
  QuickDays q;
  // A plan, a layer and a joint calendar judge otherwise than by the span's bits; a span
  // other than the covered years would need the outside notice inside it.
  if (plan_ || base_ || !members_.empty() || !HasCoverage() || days_.days == 0) return q;
  if (days_.first != coveredFirst_ || AddDays(days_.first, static_cast<int64_t>(days_.days) - 1) != coveredLast_) {
    return q;
  }
  q.first = days_.first.time_since_epoch().count();
  q.days = days_.days;
  q.workingWords = days_.workingWords;
  q.workingRanks = days_.workingRanks;
  q.offWords = days_.offWords;
  q.offRanks = days_.offRanks;
  q.workingAt = days_.workingAt;
  q.workingTotal = days_.working->Total();
  if (provisionalFrom_) q.provisionalFirst = provisionalFirst_.time_since_epoch().count();
  q.week = week_;
  q.ranked = ranked_;
  return q;
}

const int32_t* CalendarView::DayRanks() const {
  const QuickDays q = Quick();
  if (q.days == 0) return nullptr;
  // Running counts, filled once even when threads call together, and never resized after, so the
  // pointer lasts as long as the view. Working flags 1, 1, 0, 1 give 0, 1, 2, 2, 3; offsets 1 to 3
  // then hold 3 - 1 = 2 working days.
  std::call_once(dayRanksOnce_, [&] {
    dayRanks_.resize(q.days + 1);
    int32_t n = 0;
    for (uint64_t i = 0; i < q.days; ++i) {
      dayRanks_[i] = n;
      n += q.Working(i) ? 1 : 0;
    }
    dayRanks_[q.days] = n;
  });
  return dayRanks_.data();
}

const std::u16string& CalendarView::CountryLanguage() const {
  // The source is asked at most once with success; if it throws, the flag stays unset and the next
  // call asks again. An empty source leaves the language empty.
  std::call_once(countryLanguageOnce_, [&] {
    if (countryLanguageSource_) countryLanguage_ = countryLanguageSource_();
  });
  return countryLanguage_;
}

void CalendarView::FailNoWorkingDay(const char* where) {
  Fail(ErrorKind::Limit, std::string("no working day ") + where + " the day");
}

void CalendarView::FailMoveOutside() {
  Fail(ErrorKind::Argument, "the moved day would lie outside 0100-01-01 .. 9999-12-31");
}

void CalendarView::FailMove() const {
  // Separates a week that can never answer, such as a joint one of Monday to Friday with Saturday
  // and Sunday, from a move that merely goes too far.
  if (week_.WorkingDaysPerWeek() == 0) Fail(ErrorKind::Limit, "the week has no working day");
  FailMoveOutside();
}

}  // namespace hv::core
