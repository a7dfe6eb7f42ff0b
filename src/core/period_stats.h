// The period statistics in calendar mode: calendar days, whole and aligned weeks, working
// days and days off of a period, with its holidays and transfers listed on request.
//
// The counts are 16-bit and wrap, as the records that carry them always have; the period
// is never walked day by day: the week's days are counted by whole weeks plus at most six,
// the holidays and transfers by the calendar's counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/calendar.h"
#include "core/week_mask.h"

namespace hv::core {

struct StatsQuery {
  Day first, last;  // the counted days, both included
  WeekMask week;
  uint8_t firstDayOfWeek = 2;  // for the aligned weeks: 2 counts weeks from Monday
  bool withNames = false;      // name the entries in `lang` (else transfers by their keys)
  std::u16string_view lang;
  bool listEntries = true;     // false: the counts alone
};

// What the statistics write; fields the call does not reach keep what they held.
struct StatsRecord {
  uint16_t days = 0, weeks = 0, alignedWeeks = 0, workingDays = 0, daysOff = 0;
  uint8_t anyTransfer = 0;
  uint16_t years = 0, months = 0;
};

enum EntryKind : int32_t { kHolidayEntry = 1, kWorkingTransferEntry = 2, kOffTransferEntry = 3 };

struct StatsEntry {
  EntryKind kind;
  double date;  // a serial date: the holiday at midnight, a transfer as stored
  std::u16string_view name;
  bool changed;  // the entry changed the day's kind
};

class EntrySink {
 public:
  virtual ~EntrySink() = default;
  virtual void Add(const StatsEntry& entry) = 0;
  // Several entries, in their order: what the statistics hand over, a stage at a time.
  virtual void AddAll(const StatsEntry* entries, size_t count) {
    for (size_t i = 0; i < count; ++i) Add(entries[i]);
  }
};

// Fills `out` in stages: the week counts, the holidays, whether any transfer lies in the
// period, the transfers, the split into years and months. An error (a query that failed
// when the calendar was read, a holiday row that forms no date in the period's years, the
// names of a language that cannot be read) ends it where the stage reads that row, with
// what was written before kept, entries included.
void CountPeriod(const Calendar& calendar, const StatsQuery& query, StatsRecord& out,
                 EntrySink* entries);

// Whether the statistics of some period within the years of first..last could fail on the
// way (a failed query, a damaged row those years read, names that cannot be read).
bool StatsMayFail(const Calendar& calendar, Day first, Day last, bool withNames,
                  std::u16string_view lang);

// The working days and days off alone, exactly as CountPeriod writes them, for a period
// whose statistics cannot fail (StatsMayFail false for its years).
void CountWorkingAndOff(const Calendar& calendar, const StatsQuery& query, uint16_t& workingDays,
                        uint16_t& daysOff);

}  // namespace hv::core
