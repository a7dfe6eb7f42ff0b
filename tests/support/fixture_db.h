// Small holiday databases written straight into SQLite for tests: random databases for
// the differential tests, and broken ones that no builder would write.
//
//   FixtureDb db("RU");
//   db.Holiday("h1", 1, 5, 2000, 2030);
//   db.Exception("x1", MakeDay(2024, 4, 27), /*work=*/true);
//   std::string dir = db.Write();          // a directory ending in '/'
//   SetDBFile(u16(dir)); createHVModul();
#pragma once

#include <string>
#include <vector>

namespace hvtest {

struct HolidayRow {
  std::string guid;
  int day, month, from, to;
  std::string country;
  std::string type = "1";
};

struct ExceptionRow {
  std::string guid;
  double day;  // TDateTime
  bool work;
  std::string country;
};

// A paid non-working day (HD_PaidDays); the table is written when any row is.
struct PaidDayRow {
  std::string guid;
  double day;  // TDateTime, midnight
  std::string country;
};

// The years a key's data covers (HD_Coverage); the table is written when any row is.
struct CoverageRow {
  std::string country;
  int first, last;
  int provisionalFrom = 0;  // 0: none
};

struct NoteRow {
  std::string ref, lang, caption;
};

struct CountryRow {
  std::string key, name, parent;
  int firstDay;
  std::string pattern;
};

class FixtureDb {
 public:
  explicit FixtureDb(std::string country = "XX") : country_(std::move(country)) {}

  FixtureDb& Holiday(std::string guid, int day, int month, int from, int to,
                     std::string type = "1");
  FixtureDb& Exception(std::string guid, double day, bool work);
  FixtureDb& Note(std::string ref, std::string lang, std::string caption);
  FixtureDb& Coverage(int first, int last, int provisionalFrom = 0);
  FixtureDb& PaidDay(std::string guid, double day);
  FixtureDb& Country(std::string key, std::string name, std::string parent, int firstDay,
                     std::string pattern);
  // Rows of another country, to show that they change nothing.
  FixtureDb& ForCountry(std::string country) {
    country_ = std::move(country);
    return *this;
  }
  // Extra SQL run after the tables are filled (to break a fixture on purpose).
  FixtureDb& Sql(std::string statement);
  // Tables as the standard schema has them, replaced by custom CREATE statements.
  FixtureDb& CustomSchema(std::string createStatements);

  // Writes <fresh temp dir>/holidays.hdb (encrypted when password is not empty) and
  // returns the directory with a trailing '/'. The directory is removed at exit.
  std::string Write(const std::string& password = "") const;

  std::vector<HolidayRow> holidays;
  std::vector<ExceptionRow> exceptions;
  std::vector<NoteRow> notes;
  std::vector<CoverageRow> coverage;
  std::vector<PaidDayRow> paidDays;
  std::vector<CountryRow> countries;

 private:
  std::string country_;
  std::vector<std::string> sql_;
  std::string schema_;
};

// The standard schema of holidays.hdb.
const char* StandardSchema();

// UTF-8 to the NUL-terminated UTF-16 the C interface takes.
std::u16string U16(const std::string& utf8);

// Midnight of a civil date as a TDateTime.
double MakeDay(int year, unsigned month, unsigned day);

}  // namespace hvtest
