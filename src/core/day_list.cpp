#include "core/day_list.h"

#include <algorithm>
#include <bit>
#include <string>

#include "core/holiday_dates.h"

namespace hv::core {

namespace {

// The holidays, then the transfers of each kind, marked in that order.
void MarkDays(const Calendar& c, const ListQuery& q, int32_t count,
              std::shared_ptr<const NameTable>& names, DayListSink& sink) {
  const CalendarRows& rows = c.Rows();
  auto nameOf = [&](uint32_t key) -> std::u16string_view {
    if (!names) names = c.Names(q.lang);
    return names->At(key);
  };
  auto indexOf = [&](Day d) { return DaysBetween(q.first, d); };

  // Every row is read, and named, whether or not it falls in the period: a damaged row
  // fails the list wherever it stands. When no row can fail the list in its years and the
  // names read, the rows of other years are skipped: reading them changes nothing.
  bool quiet = c.FirstFailingListingRow(q.yearFirst, q.yearLast) == rows.holidays.size();
  if (quiet && !rows.holidays.empty()) {
    try {
      names = c.Names(q.lang);
      quiet = !names->AnyFailure();
    } catch (const Error&) {
      quiet = false;  // the first row's name raises it again
    }
  }
  const std::vector<Calendar::YearSpan>& years = c.ListingYears();
  const YearStarts starts(q.yearFirst, q.yearLast);
  const size_t n = rows.holidays.size();
  for (size_t base = 0; base < n; base += 64) {
    uint64_t read = quiet ? RowsMeeting(years.data(), base, n, q.yearFirst, q.yearLast) : RowsFrom(base, n);
    for (; read; read &= read - 1) {
      const HolidayRow& h = rows.holidays[base + static_cast<size_t>(std::countr_zero(read))];
      const RowReading& listing = rows.Listing(h);
      if (listing.error) throw *listing.error;
      const HolidayRule& rule = *listing.rule;
      const int64_t from = std::max(rule.fromYear, q.yearFirst);
      const int64_t to = std::min(rule.toYear, q.yearLast);
      const std::u16string_view name = nameOf(h.key);
      for (int64_t y = from; y <= to; ++y) {
        const Day d = quiet ? starts.DateOf(y, rule) : MakeDay(y, rule.month, rule.day);
        const int64_t index = indexOf(d);
        if (index >= 0 && index < count) {
          sink.Mark(static_cast<int32_t>(index), DayReason::Holiday, name);
        }
      }
    }
  }

  if (rows.transfersError) throw *rows.transfersError;
  for (bool working : {true, false}) {
    c.ForEachTransfer(working, q.first, q.last, [&](const TransferRow& t, bool) {
      const std::u16string_view name = nameOf(t.key);
      const int64_t index = indexOf(t.day);
      if (index >= 0 && index < count) {
        sink.Mark(static_cast<int32_t>(index),
                  working ? DayReason::WorkingTransfer : DayReason::OffTransfer, name);
      }
    });
  }
}

}  // namespace

void ListDays(const Calendar& c, const ListQuery& q, DayListSink& sink) {
  const CalendarRows& rows = c.Rows();
  if (rows.holidaysError) throw *rows.holidaysError;
  const int32_t count = static_cast<int32_t>(DaysBetween(q.first, q.last) + 1);
  sink.SetDaysCount(count);
  if (count < 0) {
    Fail(ErrorKind::Range, "the period ends " + std::to_string(-count) +
                               " days before its first counted day");
  }
  sink.FillByWeek(q.first, count, q.week);

  // The names outlive the marks that point into them, an error's included.
  std::shared_ptr<const NameTable> names;
  try {
    MarkDays(c, q, count, names, sink);
  } catch (...) {
    sink.Settle();
    throw;
  }
  sink.Finish(SplitPeriod(q.first, q.last));
}

}  // namespace hv::core
