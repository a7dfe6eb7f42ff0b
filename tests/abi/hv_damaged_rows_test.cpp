// A calendar whose rows hold what their columns cannot mean fails to open, naming the row
// and the value: a holiday or transfer left out unseen would answer wrongly with HV_OK.
// One fault per database; other keys' faults and values read alike (a whole REAL year)
// change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_db.h"
#include "hvcalendar/calendar.h"

namespace hvtest {
namespace {

constexpr const char* kShortDays =
    "CREATE TABLE HD_ShortDays (guid TEXT, ShortCountry TEXT, ShortDay REAL, ShortKind TEXT,"
    " ShortHours REAL, ShortFraction REAL)";

// XX with a holiday on 1 May, a working Saturday 2024-04-27 and a day off 2024-05-02.
FixtureDb SoundDb() {
  FixtureDb db("XX");
  db.Country("XX", "Exland", "root", 2, "1111100").Country("YY", "Whyland", "root", 2, "1111100");
  db.Holiday("h1", 1, 5, 2000, 2030)
      .Exception("x1", MakeDay(2024, 4, 27), true)
      .Exception("x2", MakeDay(2024, 5, 2), false);
  db.ForCountry("YY").Holiday("y1", 1, 5, 2000, 2030).Exception("y2", MakeDay(2024, 5, 3), false);
  return db;
}

struct Case {
  const char* what;
  std::vector<std::string> sql;
  hv_status status;
  const char* message;  // a part of it
};

TEST(DamagedRows, FailTheCalendarNamingTheRow) {
  const std::vector<Case> cases = {
      {"a text day", {"UPDATE HD_Holidays SET HolidaysDay = 'abc' WHERE guid = 'h1'"}, HV_E_DATA,
       "the holiday row 'h1' of XX holds HolidaysDay 'abc', which is no whole number"},
      {"a null first year", {"UPDATE HD_Holidays SET HolidaysStartYear = NULL WHERE guid = 'h1'"},
       HV_E_DATA, "holds HolidaysStartYear null"},
      {"a fraction of a month", {"UPDATE HD_Holidays SET HolidaysMonth = 5.5 WHERE guid = 'h1'"},
       HV_E_DATA, "holds HolidaysMonth 5.5, which is no whole number"},
      {"a transfer on no date", {"UPDATE HD_ExceptionsDay SET ExcepDay = 'soon' WHERE guid = 'x1'"},
       HV_E_DATA, "the transfer row 'x1' of XX holds ExcepDay 'soon', which is no date"},
      {"a transfer on an infinite day", {"UPDATE HD_ExceptionsDay SET ExcepDay = 9e999 WHERE guid = 'x2'"},
       HV_E_DATA, "holds ExcepDay inf, which is no date"},
      {"a transfer of no kind", {"UPDATE HD_ExceptionsDay SET ExceptTypeDay = 2 WHERE guid = 'x2'"},
       HV_E_DATA, "holds ExceptTypeDay 2, which is no kind (0 or 1)"},
      {"a shortened day on no date",
       {kShortDays, "INSERT INTO HD_ShortDays VALUES ('s1', 'XX', 'tomorrow', 'shortened', 1, 0)"},
       HV_E_DATA, "the shortened day row 's1' of XX holds ShortDay 'tomorrow'"},
      {"a shortened day beyond the years",
       {kShortDays, "INSERT INTO HD_ShortDays VALUES ('s1', 'XX', 1e300, 'shortened', 1, 0)"},
       HV_E_DATA, "which is no date of the years 100 to 9999"},
      {"a missing column",
       {"DROP TABLE HD_Holidays",
        "CREATE TABLE HD_Holidays (guid TEXT, TheDay INTEGER, HolidaysMonth INTEGER,"
        " HolidaysCountry TEXT, HolidaysStartYear INTEGER, HolidaysEndYear INTEGER)",
        "INSERT INTO HD_Holidays VALUES ('h1', 1, 5, 'XX', 2000, 2030)"},
       HV_E_STORE, "HD_Holidays: no column 'HolidaysDay'"},
      {"a missing table", {"DROP TABLE HD_ExceptionsDay"}, HV_E_STORE, "no such table"},
  };
  for (const Case& c : cases) {
    FixtureDb db = SoundDb();
    for (const std::string& sql : c.sql) db.Sql(sql);
    const std::string path = db.Write() + "holidays.hdb";
    hv_db* handle = nullptr;
    ASSERT_EQ(hv_db_open(path.c_str(), nullptr, 0, &handle), HV_OK) << c.what << ": " << hv_last_error();
    hv_calendar* cal = nullptr;
    EXPECT_EQ(hv_calendar_open(handle, "XX", nullptr, &cal), c.status) << c.what;
    EXPECT_NE(std::string(hv_last_error()).find(c.message), std::string::npos)
        << c.what << ": " << hv_last_error();
    EXPECT_EQ(cal, nullptr) << c.what;
    hv_calendar_close(cal);
    hv_db_close(handle);
  }
}

// Faults of another key, and whole numbers stored as REAL, leave the key's answers as the
// sound database gives them.
TEST(DamagedRows, OthersAndWholeRealsChangeNothing) {
  const std::vector<std::vector<std::string>> variants = {
      {},
      {"UPDATE HD_Holidays SET HolidaysDay = 'abc' WHERE guid = 'y1'",
       "UPDATE HD_ExceptionsDay SET ExcepDay = 'soon' WHERE guid = 'y2'"},
      {"UPDATE HD_Holidays SET HolidaysStartYear = 2000.0, HolidaysDay = 1.0 WHERE guid = 'h1'"},
  };
  hv_day first = 0, last = 0;
  ASSERT_EQ(hv_day_from_ymd(2024, 4, 1, &first), HV_OK);
  ASSERT_EQ(hv_day_from_ymd(2024, 5, 31, &last), HV_OK);
  std::vector<int64_t> working;
  for (const auto& sql : variants) {
    FixtureDb db = SoundDb();
    for (const std::string& s : sql) db.Sql(s);
    const std::string path = db.Write() + "holidays.hdb";
    hv_db* handle = nullptr;
    hv_calendar* cal = nullptr;
    ASSERT_EQ(hv_db_open(path.c_str(), nullptr, 0, &handle), HV_OK) << hv_last_error();
    ASSERT_EQ(hv_calendar_open(handle, "XX", nullptr, &cal), HV_OK) << hv_last_error();
    hv_counts counts{};
    EXPECT_GE(hv_count(cal, first, last, &counts), HV_OK) << hv_last_error();
    working.push_back(counts.working_days);
    hv_calendar_close(cal);
    hv_db_close(handle);
  }
  // April and May 2024: 45 weekdays, less 1 May and the 2 May day off, plus 27 April.
  EXPECT_EQ(working, (std::vector<int64_t>{44, 44, 44}));
}

}  // namespace
}  // namespace hvtest
