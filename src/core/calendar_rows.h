// The rows a calendar is compiled from, each already read the ways the operations read it.
//
// The holiday rows are read three ways, because the operations have always read them
// three ways and a damaged row (a null, a fraction, a text) must fail, or not, exactly
// where it always has: the period statistics read the years as numbers and the day and
// month as texts converted to numbers; the day list reads all four as numbers, a null
// being 0; the next working day's lookup compares the stored values in the database.
// For sound rows the three readings are the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/civil.h"

namespace hv::core {

// A recurring holiday: day/month in every year from fromYear to toYear (both included).
struct HolidayRule {
  int64_t fromYear, toYear, day, month;
};

// One reading of a row: its rule, or the error the reading raises.
struct RowReading {
  std::optional<HolidayRule> rule;
  std::optional<Error> error;
};

// How the day list and the lookup read a row, where that differs from the statistics.
struct OtherReadings {
  RowReading listing;                 // the day list
  std::optional<HolidayRule> lookup;  // the days the lookup matches; none when it never does
};

struct HolidayRow {
  uint32_t key;            // index into CalendarRows::keys
  uint32_t otherReadings;  // 0: read alike by every operation; else 1 + index of its own
  RowReading counting;     // the period statistics
};

struct TransferRow {
  uint32_t key;
  Day day;        // the day the stored value lies on
  double stored;  // the stored value itself (a serial date, time of day included)
};

// A working day cut short: by whole hours before a holiday, or by a share of the day.
struct ShortDayRow {
  uint32_t key;
  Day day;
  bool partDay;     // else a shortened pre-holiday day
  double hours;     // hours cut (shortened days)
  double fraction;  // share of the day that is off (part-day days)
};

// A paid non-working day (a decree's, on a day that would work): off for counts and moves,
// a working day for the norms of working time.
struct PaidDayRow {
  uint32_t key;
  Day day;
};

// A week in force from one day to another (both included) instead of the key's own.
struct WeekRow {
  Day from, to;
  unsigned weekBits;  // bit 0 Monday ... bit 6 Sunday
};

// The years a key's data covers, both included; provisionalFrom 0 when none is provisional.
struct Coverage {
  int32_t firstYear, lastYear, provisionalFrom;
};

// The rows' own keys, one text after another: a calendar has as many as it has rows.
class KeyPool {
 public:
  uint32_t size() const { return static_cast<uint32_t>(ends_.size()); }
  std::u16string_view operator[](uint32_t i) const {
    const uint32_t begin = i ? ends_[i - 1] : 0;
    return std::u16string_view(text_).substr(begin, ends_[i] - begin);
  }
  uint32_t Add(std::u16string_view key) {
    text_ += key;
    ends_.push_back(static_cast<uint32_t>(text_.size()));
    return size() - 1;
  }
  void ShrinkToFit() {
    text_.shrink_to_fit();
    ends_.shrink_to_fit();
  }

 private:
  std::u16string text_;
  std::vector<uint32_t> ends_;
};

struct CalendarRows {
  KeyPool keys;  // the rows' own keys, named in the results
  std::vector<HolidayRow> holidays;  // in the store's order
  std::vector<OtherReadings> otherReadings;  // of the few rows read otherwise

  const RowReading& Listing(const HolidayRow& h) const {
    return h.otherReadings ? otherReadings[h.otherReadings - 1].listing : h.counting;
  }
  const std::optional<HolidayRule>& Lookup(const HolidayRow& h) const {
    return h.otherReadings ? otherReadings[h.otherReadings - 1].lookup : h.counting.rule;
  }
  std::vector<TransferRow> workingTransfers;  // in the store's order
  std::vector<TransferRow> offTransfers;
  // Read by the hv_* interface only; none in a database that predates them.
  std::vector<ShortDayRow> shortDays;  // sorted by day
  bool hasShortDays = false;           // the database holds the table
  std::optional<Coverage> coverage;
  std::vector<WeekRow> weeks;  // sorted by day, not overlapping
  std::vector<PaidDayRow> paidDays;  // sorted by day
  // A query that failed while the calendar was read: raised by the calls that run it.
  std::optional<Error> holidaysError;   // the recurring holidays
  std::optional<Error> transfersError;  // the transfers
  std::optional<Error> lookupError;     // the next working day's holiday lookup
};

}  // namespace hv::core
