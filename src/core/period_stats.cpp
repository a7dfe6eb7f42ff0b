#include "core/period_stats.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/holiday_dates.h"
#include "core/period_ymd.h"
#include "core/serial_date.h"

namespace hv::core {
namespace {

// The first row from i on (n when none) whose years meet yearFirst..yearLast.
size_t NextRowIn(const Calendar::YearSpan* years, size_t i, size_t n, int64_t yearFirst,
                 int64_t yearLast) {
  while (i < n && (years[i].last < yearFirst || years[i].first > yearLast)) ++i;
  return i;
}

// The whole and the aligned weeks, from the 16-bit day count as it wrapped.
void CountWholeWeeks(const StatsQuery& q, StatsRecord& r) {
  if (r.days < 7) {
    r.weeks = 0;
    r.alignedWeeks = 0;
  } else {
    r.weeks = static_cast<uint16_t>(r.days / 7);
    const int t = int{q.firstDayOfWeek} + 6 - static_cast<int>(IsoWeekday(q.first));
    r.alignedWeeks = t == 7 ? static_cast<uint16_t>(r.days / 7)
                            : static_cast<uint16_t>((int{r.days} - t) / 7);
  }
}

// The weeks, and the working days and days off by the week alone, from the 16-bit day count
// as it wrapped.
void CountWeeks(const StatsQuery& q, StatsRecord& r) {
  CountWholeWeeks(q, r);
  const unsigned w = q.week.WorkingDaysPerWeek();
  r.workingDays = static_cast<uint16_t>(r.weeks * w);
  r.daysOff = static_cast<uint16_t>(r.weeks * (7 - w));
  const unsigned left = r.days % 7, working = q.week.WorkingOf(IsoWeekday(q.first), left);
  r.workingDays = static_cast<uint16_t>(r.workingDays + working);
  r.daysOff = static_cast<uint16_t>(r.daysOff + left - working);
}

void ToDayOff(StatsRecord& r) {
  ++r.daysOff;
  --r.workingDays;
}
void ToWorkingDay(StatsRecord& r) {
  ++r.workingDays;
  --r.daysOff;
}

// One call's pass over the rows, in the store's order. `applyCounts` moves the counts day
// by day (when an error may stop the pass half-way); otherwise the counts come from the
// calendar's and the pass only lists.
class Pass {
 public:
  // `names`: the names of q.lang when already read and whole (else read on first use).
  Pass(const Calendar& c, const StatsQuery& q, StatsRecord& r, EntrySink* sink, bool applyCounts,
       std::shared_ptr<const NameTable> names)
      : c_(c), q_(q), r_(r), sink_(q.listEntries ? sink : nullptr), apply_(applyCounts),
        names_(std::move(names)) {}

  // The entries are handed over in one go when the pass ends (Finish), or where an error
  // ends a stage, with those listed before it; more than a buffer's worth as it fills.
  void Holidays() {
    try {
      HolidaysStage();
    } catch (...) {
      Flush();
      throw;
    }
  }

  // The transfers of one kind; true when the period holds any.
  bool Transfers(bool working) {
    try {
      return TransfersStage(working);
    } catch (...) {
      Flush();
      throw;
    }
  }

  void Finish() { Flush(); }

 private:
  void HolidaysStage() {
    const int64_t yearFirst = YearOf(q_.first), yearLast = YearOf(q_.last);
    std::vector<Day> seen;  // days shared by several rows, met so far
    const std::vector<HolidayRow>& rows = c_.Rows().holidays;
    const std::vector<Calendar::YearSpan>& spans = c_.CountingYears();
    const YearStarts years(yearFirst, yearLast);
    for (size_t i = 0; i < rows.size(); ++i) {
      // A pass that cannot fail skips the rows of other years: reading them and their
      // names would change nothing.
      if (!apply_) {
        i = NextRowIn(spans.data(), i, rows.size(), yearFirst, yearLast);
        if (i == rows.size()) break;
      }
      const HolidayRow& h = rows[i];
      if (h.counting.error) throw *h.counting.error;
      const HolidayRule& rule = *h.counting.rule;
      const int64_t from = std::max(rule.fromYear, yearFirst);
      const int64_t to = std::min(rule.toYear, yearLast);
      std::u16string_view name;
      if (q_.withNames) name = NameOf(h.key);
      const bool listing = q_.withNames && sink_;
      for (int64_t y = from; y <= to; ++y) {
        unsigned weekday = 1;
        const Day d = apply_ ? MakeDay(y, rule.month, rule.day) : years.DateAndWeekday(y, rule, weekday);
        if (apply_) weekday = IsoWeekday(d);
        // Whether the date lies in the period is a value, not a branch: with the period's
        // two years a row's dates fall in and out of it at random.
        const bool in = (d >= q_.first) & (d <= q_.last);
        bool firstTime = true;
        if (c_.SharedCountingHoliday(d) && in) {
          firstTime = std::find(seen.begin(), seen.end(), d) == seen.end();
          if (firstTime) seen.push_back(d);
        }
        const bool changes = q_.week.IsWorking(weekday) & firstTime;
        if (listing) EmitIf(in, {kHolidayEntry, SerialOf(d), name, changes});
        if (changes && apply_ && in) ToDayOff(r_);
      }
    }
  }

  bool TransfersStage(bool working) {
    bool any = false;
    c_.ForEachTransfer(working, q_.first, q_.last, [&](const TransferRow& t, bool firstOfDay) __attribute__((always_inline)) {
      any = true;
      std::u16string_view name;
      if (q_.withNames) {
        name = NameOf(t.key);
      } else if (sink_) {
        name = c_.Key(t.key);
      }
      const bool byWeek = q_.week.IsWorking(t.day);
      const bool holiday = c_.CountingHoliday(t.day);
      // As values, not branches: the rows' days fall on either side of each test at random.
      bool changes;
      if (working) {
        changes = firstOfDay & (!byWeek | holiday);
      } else {
        changes = firstOfDay & (c_.WorkingTransfer(t.day) | (byWeek & !holiday));
      }
      if (sink_) Emit({working ? kWorkingTransferEntry : kOffTransferEntry, t.stored, name, changes});
      if (changes && apply_) working ? ToWorkingDay(r_) : ToDayOff(r_);
    });
    return any;
  }

  void Emit(const StatsEntry& e) {
    if (pending_ == std::size(buffer_.at)) Flush();
    buffer_.at[pending_++] = e;
  }
  // The entry is written in any case and kept when `keep`.
  void EmitIf(bool keep, const StatsEntry& e) {
    if (pending_ == std::size(buffer_.at)) Flush();
    buffer_.at[pending_] = e;
    pending_ += keep;
  }
  void Flush() {
    if (pending_ == 0) return;
    const size_t n = pending_;
    pending_ = 0;
    sink_->AddAll(buffer_.at, n);
  }

  static double SerialOf(Day d) { return static_cast<double>(DayNumberOf(d)); }

  std::u16string_view NameOf(uint32_t key) {
    if (!names_) names_ = c_.Names(q_.lang);
    return names_->At(key);
  }

  const Calendar& c_;
  const StatsQuery& q_;
  StatsRecord& r_;
  EntrySink* sink_;
  bool apply_;
  std::shared_ptr<const NameTable> names_;
  // Entries not yet handed over; their names point into names_ or the calendar. Left
  // uninitialised: zeroing them would cost the call more than its entries.
  union Buffer {
    Buffer() {}
    StatsEntry at[32];
  } buffer_;
  size_t pending_ = 0;
};

// Whether a query or a row the statistics of first..last read fails (the names aside).
bool RowsMayFail(const Calendar& c, Day first, Day last) {
  const CalendarRows& rows = c.Rows();
  if (rows.holidaysError || rows.transfersError) return true;
  return c.AnyCountingRowMayFail() &&
         c.FirstFailingCountingRow(YearOf(first), YearOf(last)) < rows.holidays.size();
}

}  // namespace

bool StatsMayFail(const Calendar& c, Day first, Day last, bool withNames,
                  std::u16string_view lang) {
  if (RowsMayFail(c, first, last)) return true;
  if (withNames) {
    try {
      if (c.Names(lang)->AnyFailure()) return true;
    } catch (const Error&) {
      return true;
    }
  }
  return false;
}

void CountWorkingAndOff(const Calendar& c, const StatsQuery& q, uint16_t& workingDays,
                        uint16_t& daysOff) {
  if (q.last < q.first) {
    workingDays = daysOff = 0;
    return;
  }
  StatsRecord r;
  r.days = static_cast<uint16_t>(DaysBetween(q.first, q.last) + 1);
  CountWeeks(q, r);
  const int64_t delta = c.CountWorking(q.first, q.last, q.week) - q.week.CountWorking(q.first, q.last);
  workingDays = static_cast<uint16_t>(r.workingDays + delta);
  daysOff = static_cast<uint16_t>(r.daysOff - delta);
}

void CountPeriod(const Calendar& c, const StatsQuery& q, StatsRecord& r, EntrySink* entries) {
  if (c.Rows().holidaysError) throw *c.Rows().holidaysError;
  // The names are read once, for the test and the pass; names that fail are read again
  // where the pass meets them, as they always were.
  std::shared_ptr<const NameTable> names;
  bool namesFail = false;
  if (q.withNames) {
    try {
      names = c.Names(q.lang);
      namesFail = names->AnyFailure();
    } catch (const Error&) {
      namesFail = true;
    }
    if (namesFail) names.reset();
  }
  const bool stepwise = namesFail || RowsMayFail(c, q.first, q.last);

  r.workingDays = 0;
  r.weeks = 0;
  r.daysOff = 0;
  const int64_t days = DaysBetween(q.first, q.last) + 1;
  r.days = static_cast<uint16_t>(days);
  const bool empty = q.last < q.first;
  // Counted at once from the calendar when nothing can stop the pass and the day count
  // has not wrapped (the week's share of a longer period follows the wrapped count).
  const bool atOnce = !stepwise && !empty && days <= 0xFFFF;
  if (atOnce) {
    CountWholeWeeks(q, r);
    const int64_t working = c.CountWorking(q.first, q.last, q.week);
    r.workingDays = static_cast<uint16_t>(working);
    r.daysOff = static_cast<uint16_t>(days - working);
  } else if (!empty) {
    CountWeeks(q, r);
  } else {
    r.alignedWeeks = 0;
  }

  Pass pass(c, q, r, entries, stepwise, std::move(names));
  const bool listsHolidays = q.withNames && entries && q.listEntries;
  if (stepwise || listsHolidays) pass.Holidays();

  r.anyTransfer = 0;
  if (c.Rows().transfersError) {
    pass.Finish();
    throw *c.Rows().transfersError;
  }
  const bool walkTransfers = stepwise || (entries && q.listEntries);
  if (walkTransfers) {
    if (pass.Transfers(true)) r.anyTransfer = 1;
    if (pass.Transfers(false)) r.anyTransfer = 1;
  } else if (c.AnyTransfer(q.first, q.last)) {
    r.anyTransfer = 1;
  }
  pass.Finish();
  if (!stepwise && !empty && !atOnce) {
    const int64_t delta = c.CountWorking(q.first, q.last, q.week) -
                          q.week.CountWorking(q.first, q.last);
    r.workingDays = static_cast<uint16_t>(r.workingDays + delta);
    r.daysOff = static_cast<uint16_t>(r.daysOff - delta);
  }

  const PeriodYMD split = SplitPeriod(q.first, q.last);
  r.years = static_cast<uint16_t>(split.years);
  r.months = split.months;
}

}  // namespace hv::core
