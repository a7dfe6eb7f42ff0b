// A holiday source in memory: the rows of each country or region, typed, each with the
// place it came from. Read from text (source_reader), from a database (db_reader) or made
// by an importer; checked by ValidateSource; written as text (source_writer) or as a
// database (db_writer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "problems.h"

namespace hvcal::db {

struct CountryRow {
  std::string at;
  std::string key;
  std::string parent;  // "root" for a top-level country
  std::string name;
  int firstDay = 0;    // CountryFirstDayInWeek: 1 = Sunday, 2 = Monday, ... 7 = Saturday
  std::string week;    // seven '0'/'1', Monday first
};

struct HolidayRow {
  std::string at;
  std::string id;
  int day = 0, month = 0, from = 0, to = 0;
  std::string type;  // "0" .. "3"
  std::string name;  // key into the region's names; empty for none
};

struct ExceptionRow {
  std::string at;
  std::string id;
  double date = 0;   // TDateTime
  bool work = false;  // true: a working day; false: a day off
  std::string name;
  // A paid non-working day (kept in HD_PaidDays, which no compatibility query reads): a day
  // off for counts and moves, a working day for the norms of working time.
  bool paid = false;
};

// A working day whose working time is cut: by whole hours (a shortened day before a
// holiday) or by a fraction of the day (a half day, a part-day holiday). It stays a
// working day for every count; only norms of working time in hours use it.
struct ShortDayRow {
  std::string at;
  std::string id;
  double date = 0;      // TDateTime, midnight
  bool partDay = false;  // false: shortened by `hours`; true: cut by `fraction`
  double hours = 0;     // hours cut from the working day (shortened)
  double fraction = 0;  // part of the working day that is off, 0 < fraction < 1 (part-day)
  std::string name;
};

// The years a key's data covers; days outside them are the week pattern only.
struct CoverageRow {
  std::string at;
  int first = 0, last = 0;
  int provisionalFrom = 0;  // the first year that no decree has settled yet; 0 for none
};

// A week in force from one day to another (both included) instead of the country row's.
struct WeekRow {
  std::string at;
  double from = 0, to = 0;  // TDateTime, midnight
  std::string week;         // seven '0'/'1', Monday first
};

// A name of the key itself in one language (key_names.csv): own ranks the key's own
// languages, 1 the main one; 0 for a translation.
struct KeyNameRow {
  std::string at;
  std::string lang;
  std::string text;
  int own = 0;
};

// A market's country and IANA time zone (market.csv); its country row's parent is "market".
struct MarketRow {
  std::string at;
  std::string country;
  std::string timeZone;  // "America/New_York"
};

// Regular hours in local time, minutes from the trading day's midnight; an open before
// 0 lies on the evening before (CME's 17:00 of the day before is -420). No break: -1.
struct SessionRow {
  std::string at;
  double from = 0, to = 0;  // TDateTime, midnight; 0 for open-ended
  std::string weekdays;     // ISO weekdays the hours hold on, "12345"
  int open = 0, close = 0, breakStart = -1, breakEnd = -1;
  std::string source;       // where the hours come from (a page, or "provisional")
  // Hours that hold only while another zone keeps daylight saving time (whenDst) or its
  // standard time (B3's close moves with New York's clock): that zone, "" for always.
  // `hvcal db build` turns such a row into rows by date, from the tz database.
  std::string whenZone;
  bool whenDst = false;
};

// A day with other hours than its regular ones: an early close or a late open.
struct SessionDayRow {
  std::string at;
  double date = 0;      // TDateTime, midnight
  bool lateOpen = false;  // false: closes at `minutes`; true: opens at `minutes`
  int minutes = 0;
  std::string name;
};

struct TzOffsetRow {
  std::string at;
  int64_t from = 0;    // seconds since 1970 UTC
  int32_t offset = 0;  // seconds east of UTC
};

struct NameRow {
  std::string at;
  std::string name;
  std::string lang;
  std::string text;
};

// One directory of a source (or, read from a database, the rows of one country key).
struct Region {
  std::string key;        // the directory name
  std::string countryAt;  // where a missing country row is reported
  bool hasCountry = false;
  CountryRow country;
  std::vector<HolidayRow> holidays;
  std::vector<ExceptionRow> exceptions;
  std::vector<ShortDayRow> shortDays;
  bool hasCoverage = false;
  CoverageRow coverage;
  std::vector<WeekRow> weeks;
  std::vector<KeyNameRow> keyNames;
  bool hasMarket = false;
  MarketRow market;
  std::vector<SessionRow> sessions;
  std::vector<SessionDayRow> sessionDays;
  // The zone's UTC offsets as a database holds them (HD_TzOffsets); a text source has
  // none, `hvcal db build` reads them from the tz database.
  bool hasTzOffsets = false;
  std::vector<TzOffsetRow> tzOffsets;
  std::string tzVersion;  // the tzdata they were read from (HD_TzVersion); "" unknown
  std::vector<NameRow> names;
  // A layer (layer.csv): the key of another database this key's days lie over; "" for none.
  std::string layerBase;
  std::string layerAt;
};

struct Source {
  std::vector<Region> regions;
};

// The fixed vocabulary of the text form.
inline const char* const kWeekDays[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
inline constexpr const char* kShortened = "shortened";
inline constexpr const char* kPartDay = "part-day";
inline constexpr const char* kMarketParent = "market";  // the parent of every market key
inline constexpr const char* kEarlyClose = "early-close";
inline constexpr const char* kLateOpen = "late-open";
// The seasons of a `when` column: "America/New_York dst", "America/New_York standard".
inline constexpr const char* kWhenDst = "dst";
inline constexpr const char* kWhenStandard = "standard";
inline constexpr const char* kPaidNonWorking = "paid_non_working";

}  // namespace hvcal::db
