// What changed between two holiday databases, key by key and day by day, as the library
// answers each of them: what a payroll reviews before it installs next year's data.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hvcalendar/calendar.h"

namespace hvcal::db {

struct DiffRequest {
  std::string oldFile, newFile;
  std::string password;           // for both; a plain database opens whatever it is
  std::vector<std::string> keys;  // in any case; empty for every key of either database
  int fromYear = 0, toYear = 0;   // 0: from the first, to the last covered year
  // The languages whose names are compared; empty for every language of either database.
  // The names shown are in the first (English when none is given).
  std::vector<std::string> langs;
};

// A key as one database describes it.
struct KeyState {
  std::string name, parent;  // parent "" for a country
  int firstDayOfWeek = 1;    // 1 Monday .. 7 Sunday
  std::string week;          // seven '0'/'1', Monday first
  int firstYear = 0, lastYear = -1;  // the covered years; none when lastYear < firstYear
  int provisionalFrom = 0;           // the first year no decree has settled; 0 for none
  // The weeks in force by date before (or instead of) `week` (HD_Weeks):
  // "2000-01-01..2021-12-31 1111001; ...", "" for none.
  std::string weeks;
  // A market's zone ("" for a key that is no market), its hours (HD_Sessions: "2023-01-01..
  // 2023-03-11 12345 07:30-14:00, break 12:00-13:00"), its days with other hours
  // ("2024-07-03 early-close 13:00") and its UTC offsets ("2024-03-10T07:00:00Z -04:00"),
  // each in order.
  std::string timeZone;
  std::vector<std::string> hours, sessionDays, utcOffsets;
};

// One day as one database answers it.
struct DayState {
  hv_day_kind kind = HV_KIND_WORKING;
  bool working = false, shortened = false;
  double hoursCut = 0, partDay = 0;
  std::string name;  // in the language shown, with the library's fallback
  bool SameStatus(const DayState& other) const;
};

// A language whose name of a day differs; nullopt where a side has none.
struct NameChange {
  std::string lang;
  std::optional<std::string> before, after;
};

struct DayChange {
  hv_day day = 0;
  DayState before, after;
  std::vector<NameChange> names;  // the compared languages in which the rows' names differ
};

struct KeyDiff {
  std::string key;
  std::optional<KeyState> before, after;  // one of them missing: the key was added or removed
  std::vector<std::string> fields;        // the fields of KeyState that differ, by JSON name
  std::vector<DayChange> days;            // of a key in both, in date order
};

struct DbDiff {
  std::vector<KeyDiff> keys;  // only keys with a difference, in key order
  bool empty() const { return keys.empty(); }
};

// Opens both databases and compares them. Each key in both is compared day by day over
// the union of the years either covers (within fromYear..toYear): every day that a
// holiday, a transfer or a shortened or part-day day makes special in either database,
// as the library answers it, and the names of those days' rows in each language. A
// change of week, or of the weeks by date, is one field: the plain days of the week are
// not listed. So are a market's zone, hours, days with other hours and UTC offsets.
// Throws std::runtime_error (naming the file) when a database cannot be read, and
// hvcal::cli::UsageError for a key in neither database.
DbDiff DiffDatabases(const DiffRequest& request);

}  // namespace hvcal::db
