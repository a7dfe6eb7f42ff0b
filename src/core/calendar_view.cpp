#include "core/calendar_view.h"

#include <chrono>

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
  c.ForEachTransfer(working, d, d, [&](const TransferRow& t, bool) {
    if (!key) key = t.key;
  });
  return key;
}

const ShortDayRow* ShortDayOn(const Calendar& c, Day d) {
  const std::vector<ShortDayRow>& rows = c.Rows().shortDays;
  auto it = std::lower_bound(rows.begin(), rows.end(), d,
                             [](const ShortDayRow& r, Day x) { return r.day < x; });
  return it != rows.end() && it->day == d ? &*it : nullptr;
}

}  // namespace

CalendarView::CalendarView(std::shared_ptr<const Calendar> calendar, WeekMask week,
                           std::function<std::u16string()> countryLanguage)
    : calendar_(std::move(calendar)),
      week_(week),
      countryLanguageSource_(std::move(countryLanguage)) {
  if (const std::optional<Coverage>& recorded = calendar_->Rows().coverage) {
    firstYear_ = recorded->firstYear;
    lastYear_ = recorded->lastYear;
  } else if (calendar_->HasSpan()) {
    firstYear_ = YearOf(calendar_->SpanFirst());
    lastYear_ = YearOf(calendar_->SpanLast());
  }
  if (HasCoverage()) {
    using namespace std::chrono;
    coveredFirst_ = sys_days{year{firstYear_} / January / 1};
    coveredLast_ = sys_days{year{lastYear_} / December / 31};
  }
}

DayInfo CalendarView::Describe(Day d) const {
  const Calendar& c = *calendar_;
  const bool byWeek = week_.IsWorking(d), holiday = c.CountingHoliday(d),
             workTransfer = c.WorkingTransfer(d), offTransfer = c.OffTransfer(d);
  DayInfo info;
  info.working = IsWorking(d);
  // The latest layer that changes the day names it: a transferred day off, a transferred
  // working day on a day otherwise off, a holiday; a plain day keeps the name of a
  // transferred working day that changed nothing.
  if (offTransfer) {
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

Day CalendarView::AdjustWithinMonth(Day d, Convention convention) const {
  if (convention == Convention::ModifiedFollowing) {
    const Day f = Following(d);
    return MonthOf(f) == MonthOf(d) ? f : Preceding(d);
  }
  const Day p = Preceding(d);
  return MonthOf(p) == MonthOf(d) ? p : Following(d);
}

Day CalendarView::Nearest(Day d) const {
  const std::optional<Day> f = calendar_->NextWorking(d, kLastSupportedDay, week_);
  const std::optional<Day> p = calendar_->PrevWorking(d, kFirstSupportedDay, week_);
  if (!f && !p) Fail(ErrorKind::Limit, "no working day near the day");
  if (!p) return *f;
  if (!f) return *p;
  return DaysBetween(d, *f) <= DaysBetween(*p, d) ? *f : *p;
}

Day CalendarView::Next(Day d) const {
  if (d == kLastSupportedDay) Fail(ErrorKind::Limit, "no day after 9999-12-31");
  return Following(AddDays(d, 1));
}

Day CalendarView::Prev(Day d) const {
  if (d == kFirstSupportedDay) Fail(ErrorKind::Limit, "no day before 0100-01-01");
  return Preceding(AddDays(d, -1));
}

const std::u16string& CalendarView::CountryLanguage() const {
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
  if (week_.WorkingDaysPerWeek() == 0) Fail(ErrorKind::Limit, "the week has no working day");
  FailMoveOutside();
}

}  // namespace hv::core
