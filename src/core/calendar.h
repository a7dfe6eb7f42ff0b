// A compiled calendar: one country or region key of one database, made once from its rows
// and never changed after. Every operation asks it; many threads may at once.
//
// Days carry flags over the calendar's span: a holiday (as each reading of the rows gives
// it), a transferred working day, a transferred day off. Outside the span only the week
// counts. The span is its reach (Reach): every day a row reaches, for the compatibility
// interface, or the whole years the data covers, for the hv_* interface. For a week mask,
// on first use, the working days get a bit each with counts before every 64 days, so that
// counting the working days of any period is O(1) and the n-th working day is a search over
// the counts.
//
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar_rows.h"
#include "core/civil.h"
#include "core/day_bits.h"
#include "core/name_source.h"
#include "core/week_mask.h"

namespace hv::core {

// The days a calendar answers from its rows; beyond them only the week counts.
enum class Reach {
  // Every day a row reaches: the compatibility interface reads the rows in any year.
  Rows,
  // As Rows, but ending with the last year the rows name (a transfer's, a row's first year,
  // a last year short of the supported end): a row open to the end of the supported years
  // stretches it no further. Days after RowsAnsweredThrough() are not answered as Rows
  // would answer them: ask a calendar of Reach::Rows for those.
  RowsWhileDated,
  // The whole years the data covers (FirstCoveredYear .. LastCoveredYear): the hv_*
  // interface's answers.
  CoveredYears,
};

// A calendar's days through one week, as plain pointers and numbers: what the hottest
// questions read, held by whoever asks them often (CalendarView) so that each asks no
// lookup. Valid while the calendar lives.
struct WeekDays {
  const DayBits* working = nullptr;           // the span's working days; null without a span
  const DayBits* offOnWeekWorkday = nullptr;  // its days the week works that are off
  Day first{};                                // the span's first day
  uint64_t days = 0;                          // the span's length (0: no span)
  // The two DayBits' arrays, one load nearer.
  const uint64_t* workingWords = nullptr;
  const uint32_t* workingRanks = nullptr;
  const uint64_t* offWords = nullptr;
  const uint32_t* offRanks = nullptr;
  // The place of each working day, by its rank: a move is two lookups. Null for a span too
  // long for 16-bit places (then the ranks are searched).
  const uint16_t* workingAt = nullptr;

  // The day's place in the span; `days` or more when it lies outside.
  uint64_t At(Day d) const { return static_cast<uint64_t>(DaysBetween(first, d)); }
  bool Working(uint64_t at) const { return (workingWords[at >> 6] >> (at & 63)) & 1u; }
  // Working days, and days the week works that are off, of the places a..b (a <= b < days).
  int64_t CountWorking(uint64_t a, uint64_t b) const {
    return int64_t{DayBits::RankThrough(workingWords, workingRanks, b)} -
           DayBits::RankBefore(workingWords, workingRanks, a);
  }
  int64_t CountOff(uint64_t a, uint64_t b) const {
    return int64_t{DayBits::RankThrough(offWords, offRanks, b)} -
           DayBits::RankBefore(offWords, offRanks, a);
  }
  // The working day n working days after `from` (n > 0) or before it (n < 0), both within
  // the span: false when either lies outside it (or n is 0).
  [[gnu::always_inline]] bool NthInSpan(Day from, int64_t n, Day& found) const {
    const uint64_t at = At(from);
    if (n == 0 || at >= days) return false;
    const DayBits& bits = *working;
    const int64_t target = n > 0 ? int64_t{bits.Rank(at + 1)} + n - 1 : int64_t{bits.Rank(at)} + n;
    if (target < 0 || target >= bits.Total()) return false;
    const size_t place = workingAt ? workingAt[target]
                                   : bits.SelectBelowTotal(static_cast<uint32_t>(target), bits.Near(at, n));
    found = AddDays(first, static_cast<int64_t>(place));
    return true;
  }
};

class Calendar {
 public:
  Calendar(CalendarRows rows, std::shared_ptr<const NameSource> names, Reach reach);
  ~Calendar();
  Calendar(const Calendar&) = delete;
  Calendar& operator=(const Calendar&) = delete;

  const CalendarRows& Rows() const { return rows_; }
  const std::shared_ptr<const NameSource>& NameSourceOf() const { return nameSource_; }
  std::u16string_view Key(uint32_t index) const { return rows_.keys[index]; }

  // ---- Days ----
  bool CountingHoliday(Day d) const { return Flag(countingHoliday_, d); }
  bool SharedCountingHoliday(Day d) const {
    return std::binary_search(sharedHolidays_.begin(), sharedHolidays_.end(), d);
  }
  bool WorkingTransfer(Day d) const { return Flag(workingTransfer_, d); }
  bool OffTransfer(Day d) const { return Flag(offTransfer_, d); }
  bool LookupHoliday(Day d) const { return Flag(*lookupHolidayBits_, d); }
  // A paid non-working day's row lies on the day (whatever else the day is).
  bool PaidDay(Day d) const { return !paidDay_.Words().empty() && Flag(paidDay_, d); }
  // A day that works by the week and the transfers but is off as a paid non-working day:
  // a working day for the norms of working time.
  bool PaidOff(Day d, WeekMask week) const {
    return PaidDay(d) && !OffTransfer(d) &&
           ((week.IsWorking(d) && !CountingHoliday(d)) || WorkingTransfer(d));
  }
  // The paid non-working days of [first, last] that are PaidOff.
  int64_t CountPaidOff(Day first, Day last, WeekMask week) const;

  bool IsWorking(Day d, WeekMask week) const;
  // Working days of [first, last], both included; 0 when last < first.
  int64_t CountWorking(Day first, Day last, WeekMask week) const;
  // The working days of [first, last], and the days the week works that are off in it
  // (holidays and transferred days off, once a day); both 0 when last < first.
  struct DayCounts {
    int64_t working = 0, offOnWeekWorkdays = 0;
  };
  DayCounts CountDays(Day first, Day last, WeekMask week) const;
  // The first working day at or after `from` and at or before `limit`, and the last at or
  // before `from` and at or after `limit`.
  std::optional<Day> NextWorking(Day from, Day limit, WeekMask week) const;
  std::optional<Day> PrevWorking(Day from, Day limit, WeekMask week) const;
  // The working day n working days after `from` (n > 0) or before it (n < 0); none when
  // it would leave the supported years or the week has no working day.
  std::optional<Day> NthWorking(Day from, int64_t n, WeekMask week) const {
    Day found;
    if (NthWorkingInSpan(from, n, week, found)) return found;
    return NthWorkingBeyond(from, n, week);
  }
  // The common case: the day and the result within the span, answered by the bits alone.
  // Inline, its result in a register: an optional returned through memory costs a stalled
  // load. False when the days do not both lie in the span (or n is 0).
  bool NthWorkingInSpan(Day from, int64_t n, WeekMask week, Day& found) const {
    if (n == 0 || !InSpan(from)) return false;
    return DaysOf(week).NthInSpan(from, n, found);
  }
  // The span's days through a week (made on first use).
  WeekDays DaysOf(WeekMask week) const {
    if (!HasSpan()) return {};
    const MaskDays& m = ForMask(week);
    return {&m.working,
            &m.offOnWeekWorkday,
            spanFirst_,
            spanDays_,
            m.working.WordData(),
            m.working.RankData(),
            m.offOnWeekWorkday.WordData(),
            m.offOnWeekWorkday.RankData(),
            m.workingAt.empty() ? nullptr : m.workingAt.data()};
  }
  // The first holiday row (in the store's order) on a day, as the statistics read them.
  std::optional<uint32_t> HolidayKeyOn(Day d) const;

  // The next working day's own judgement of a day, and its search.
  bool LookupWorking(Day d, WeekMask week) const;
  std::optional<Day> NextLookupWorking(Day from, Day limit, WeekMask week) const;

  // ---- Rows ----
  // Transfers of one kind whose day lies in [first, last], in the store's order, with
  // whether each is the first of its kind on its day.
  template <class Visit>
  void ForEachTransfer(bool working, Day first, Day last, Visit&& visit) const;
  bool AnyTransfer(Day first, Day last) const;

  // The years each holiday row gives a holiday in, as the statistics read it (none for a
  // row they cannot read), one pair a row in the store's order: a pass over the rows of a
  // few years skips the others here.
  struct YearSpan {
    int32_t first, last;
  };
  const std::vector<YearSpan>& CountingYears() const { return countingYears_; }
  // The same as the day list reads the rows.
  const std::vector<YearSpan>& ListingYears() const { return listingYears_; }

  // The first holiday row, in the store's order, that fails when the statistics (or the
  // day list) read it for the years yearFirst..yearLast; the row count when none does.
  size_t FirstFailingCountingRow(int64_t yearFirst, int64_t yearLast) const;
  // False when no holiday row fails the statistics in any year: the common case, one test.
  bool AnyCountingRowMayFail() const { return !badCounting_.empty(); }
  size_t FirstFailingListingRow(int64_t yearFirst, int64_t yearLast) const;

  // The names of the rows in a language, loaded on first use and kept unless a key's name
  // failed. Throws what stops the name source.
  std::shared_ptr<const NameTable> Names(std::u16string_view lang) const;

  // The days answered from the rows (empty when there are none): [SpanFirst, SpanLast].
  bool HasSpan() const { return spanDays_ > 0; }
  // The last day up to which every answer is that of Reach::Rows (for a calendar of
  // Reach::RowsWhileDated; the last supported day for the others).
  Day RowsAnsweredThrough() const { return answeredThrough_; }
  Day SpanFirst() const { return spanFirst_; }
  Day SpanLast() const { return AddDays(spanFirst_, static_cast<int64_t>(spanDays_) - 1); }

  // The years the data covers: the database's record, else the years the rows reach, within
  // 100 .. 9999 (none when last < first). The span of a calendar of Reach::CoveredYears.
  bool HasCoverage() const { return coveredLastYear_ >= coveredFirstYear_; }
  int32_t FirstCoveredYear() const { return coveredFirstYear_; }
  int32_t LastCoveredYear() const { return coveredLastYear_; }

  size_t MemoryBytes() const;

 private:
  struct MaskDays {
    DayBits working;         // the classification
    DayBits lookupWorking;   // the next working day's judgement
    DayBits offOnWeekWorkday;  // days the week works that the classification makes off
    std::vector<uint16_t> workingAt;  // WeekDays::workingAt; empty for a span over 65536 days
  };
  struct BadRow {
    size_t index;
    bool readingFails;  // the reading raises whatever the years
    HolidayRule rule;
  };

  // The phases of compiling the rows.
  void NoteRowsThatMayFail();
  void SetSpan(Reach reach);
  void MarkHolidays();
  void MarkTransfers();

  bool InSpan(Day d) const {
    return d >= spanFirst_ && static_cast<uint64_t>(DaysBetween(spanFirst_, d)) < spanDays_;
  }
  size_t Index(Day d) const { return static_cast<size_t>(DaysBetween(spanFirst_, d)); }
  bool Flag(const DayBits& bits, Day d) const { return InSpan(d) && bits.Test(Index(d)); }
  // Made on first use; after that one load.
  const MaskDays& ForMask(WeekMask week) const {
    if (const MaskDays* made = masks_[week.Bits()].load(std::memory_order_acquire)) return *made;
    return MakeMask(week);
  }
  const MaskDays& MakeMask(WeekMask week) const;
  // CountDays, the off days only when asked.
  DayCounts CountIn(Day first, Day last, WeekMask week, bool offToo) const;
  // NthWorking, wherever the days lie.
  std::optional<Day> NthWorkingBeyond(Day from, int64_t n, WeekMask week) const;
  static size_t FirstFailing(const std::vector<BadRow>& bad, size_t rowCount, int64_t yearFirst,
                             int64_t yearLast);

  CalendarRows rows_;
  std::shared_ptr<const NameSource> nameSource_;

  int32_t coveredFirstYear_ = 0, coveredLastYear_ = -1;
  Day spanFirst_{};
  size_t spanDays_ = 0;
  Day answeredThrough_ = kLastSupportedDay;
  DayBits countingHoliday_;
  std::vector<Day> sharedHolidays_;  // days two holiday rows give, sorted
  DayBits lookupHoliday_;            // made only when some row reads otherwise for the lookup
  const DayBits* lookupHolidayBits_ = &countingHoliday_;
  DayBits workingTransfer_, offTransfer_;
  DayBits paidDay_;  // empty unless the key has paid non-working days
  std::vector<uint8_t> firstOfDay_[2];  // per transfer row: [0] off, [1] working
  bool transfersInOrder_[2] = {true, true};
  // For rows in day order, one a day, over a few centuries: a bit a day from the first
  // row's day on, so that the rows before a day are its rank.
  struct TransferIndex {
    bool usable = false;
    Day first{};
    DayBits days;
  };
  TransferIndex transferIndex_[2];
  // The first row of a kind whose day is not before d, the rows being in day order.
  size_t FirstTransferFrom(int kind, Day d) const;
  std::vector<Day> transferDays_;  // of both kinds, sorted
  std::vector<BadRow> badCounting_, badListing_;
  std::vector<YearSpan> countingYears_, listingYears_;

  mutable std::mutex lock_;  // the lazily made parts below
  mutable std::array<std::atomic<const MaskDays*>, 128> masks_{};
  mutable std::map<std::u16string, std::shared_ptr<const NameTable>, std::less<>> names_;
};

// The first of the sorted items whose day is not before d (the count when none): a search
// without branches, which random days would mispredict.
template <class T, class DayOf>
size_t FirstNotBefore(const std::vector<T>& items, Day d, DayOf dayOf) {
  size_t n = items.size();
  if (n == 0) return 0;
  size_t lo = 0;
  while (n > 1) {
    const size_t half = n / 2;
    // A mask, not a choice: the compiler would make a choice a branch.
    lo += half & (size_t{0} - static_cast<size_t>(dayOf(items[lo + half - 1]) < d));
    n -= half;
  }
  return lo + static_cast<size_t>(dayOf(items[lo]) < d);
}

template <class Visit>
void Calendar::ForEachTransfer(bool working, Day first, Day last, Visit&& visit) const {
  if (last < first) return;
  const std::vector<TransferRow>& rows = working ? rows_.workingTransfers : rows_.offTransfers;
  const std::vector<uint8_t>& firsts = firstOfDay_[working ? 1 : 0];
  size_t i = 0;
  if (transfersInOrder_[working ? 1 : 0]) {
    const size_t lo = FirstTransferFrom(working ? 1 : 0, first);
    for (i = lo; i < rows.size() && rows[i].day <= last; ++i) visit(rows[i], firsts[i] != 0);
    return;
  }
  for (; i < rows.size(); ++i) {
    if (rows[i].day >= first && rows[i].day <= last) visit(rows[i], firsts[i] != 0);
  }
}

}  // namespace hv::core
