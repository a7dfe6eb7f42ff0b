// A plain day-by-day model of a period, the yardstick of the period operations: every day
// is looked at on its own, layer after layer (the week mask, the recurring holidays, the
// transferred working days, the transferred days off).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fixture_db.h"

namespace hvtest {

struct RefDay {
  int64_t day;           // day number
  unsigned weekday;      // 1 Monday .. 7 Sunday
  bool maskWorking;
  bool holiday;          // a recurring holiday falls on it
  bool workTransfer;     // a transferred working day stands on it
  bool offTransfer;      // a transferred day off stands on it
  bool working;          // the final kind
  bool preHoliday;       // working, and the next day of the period is not
  int reason;            // etnone, etHoliday, etworkday, etdayoff
  std::string nameRef;   // guid of the row that set the kind last ("" for none)
};

// The days first .. last (day numbers) for `country` of db, with week[0] Monday.
// Transfer rows count on the day their date falls on, whatever its time of day; rows of
// one kind are applied in the order of their date-time, then of their insertion.
std::vector<RefDay> ReferenceDays(const FixtureDb& db, const std::string& country,
                                  const bool week[7], int64_t first, int64_t last);

int64_t DayOf(double dateTime);          // truncated toward zero
unsigned IsoWeekdayOf(int64_t day);
int CivilYear(int64_t day);

}  // namespace hvtest
