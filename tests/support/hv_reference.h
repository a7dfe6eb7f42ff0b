// A plain day-by-day model of the hv_* questions, the yardstick of the hv_* interface:
// every day is classified on its own (the week -> a holiday makes it off -> a transferred
// working day makes it working -> a transferred day off makes it off -> a paid non-working
// day makes it off), and every answer is a walk over the days.
//
//   HvReference ref(db, "XX", week, 2015, 2030);   // days classified in 2015 .. 2030
//   ref.Count(a, b).working;  ref.Add(d, -3);  ref.Adjust(d, HV_MODIFIED_FOLLOWING);
//
// Days are hv_day numbers (from 1970-01-01). Outside the classified years only the week
// counts, which is the truth when no row of the database reaches them; so it does outside
// the years the database records as covered, whatever its rows say.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "hvcalendar/calendar.h"

namespace hvtest {

class HvReference {
 public:
  HvReference(const FixtureDb& db, const std::string& country, const bool week[7],
              int firstYear, int lastYear);

  bool IsWorking(int32_t d) const;
  // Both ends included; all zero when last < first.
  hv_counts Count(int32_t first, int32_t last) const;
  // n working days on (n > 0) or back (n < 0); n = 0 is Following. None when no working
  // day lies within the classified years and a week beyond them.
  std::optional<int32_t> Add(int32_t from, int64_t n) const;
  std::optional<int32_t> Adjust(int32_t d, hv_convention convention) const;
  std::optional<int32_t> Next(int32_t d) const;  // strictly after
  std::optional<int32_t> Prev(int32_t d) const;  // strictly before

  // The years the key's data covers: the database's record, else the years its rows reach
  // (none when it has none), and whether [a, b] lies within them: else the interface
  // answers HV_OUTSIDE_DATA.
  bool Covered(int32_t a, int32_t b) const;
  // Whether [a, b] (a <= b) reaches a covered year from the recorded first provisional one
  // on: then the interface adds HV_PROVISIONAL.
  bool Provisional(int32_t a, int32_t b) const;
  bool HasRows() const { return rowsLast_ >= rowsFirst_; }
  int RowsFirstYear() const { return rowsFirst_; }
  int RowsLastYear() const { return rowsLast_; }

 private:
  // The first working day from d on in the direction step, or none.
  std::optional<int32_t> Walk(int32_t d, int step) const;
  bool WeekWorks(int32_t d) const;

  bool week_[7];
  int32_t first_ = 0;              // the first classified day
  std::vector<bool> working_;      // from first_ on
  std::vector<bool> paidOff_;      // off only as a paid non-working day
  int rowsFirst_ = 0, rowsLast_ = -1;
  int provisionalFrom_ = 0;  // 0: none
};

// hv_day <-> civil fields, computed here rather than by the library under test.
int32_t HvDay(int year, unsigned month, unsigned day);
int HvYear(int32_t d);
unsigned HvMonth(int32_t d);

}  // namespace hvtest
