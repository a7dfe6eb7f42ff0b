// db check on a built database that one change has spoilt: each change gives its problem,
// placed by table and row.
#include <gtest/gtest.h>

#include <fstream>

#include "db_io.h"
#include "db_test_support.h"
#include "source_validate.h"

namespace hvcal::db {
namespace {

const std::string kGoodDb = HV_FIXTURE_DBS "/good/holidays.hdb";

Problems Check(const std::string& file) {
  Problems problems;
  Source source = ReadDatabase(file, "", problems);
  ValidateSource(source, problems);
  return problems;
}

TEST(DbCheck, TheGoodDatabaseIsSound) { EXPECT_TRUE(Check(kGoodDb).empty()); }

TEST(DbCheck, EachSpoiltRowIsReportedWithItsTableAndRow) {
  struct Case {
    const char* sql;
    const char* at;
    const char* what;
  } cases[] = {
      {"INSERT INTO HD_Holidays VALUES ('bad-apr31', 31, 4, 'RU', 2024, 2024, '1')",
       "table HD_Holidays row 6", "day 31 of month 4 does not exist in 2024"},
      {"UPDATE HD_Holidays SET HolidaysDay = 'first' WHERE guid = 'ru-may1'",
       "table HD_Holidays row 4", "HolidaysDay is not an integer"},
      {"UPDATE HD_Holidays SET HolidaysType = '7' WHERE guid = 'de-unity'",
       "table HD_Holidays row 5", "unknown type '7' (0, 1, 2 or 3)"},
      {"INSERT INTO HD_Holidays VALUES ('xx-1', 1, 1, 'XX', 2000, 2000, '1')",
       "table HD_Holidays row 6", "key 'XX' is no country"},
      {"UPDATE HD_Holidays SET guid = 'ru-leap' WHERE guid = 'ru-may1'",
       "table HD_Holidays row 4", "id 'ru-leap' is also used at DB: table HD_Holidays row 3"},
      {"UPDATE HD_ExceptionsDay SET ExceptTypeDay = 2 WHERE guid = 'ru-2024-04-27'",
       "table HD_ExceptionsDay row 1", "ExceptTypeDay is not 0 or 1"},
      {"UPDATE HD_ExceptionsDay SET ExcepDay = 'soon' WHERE guid = 'ru-2024-04-29'",
       "table HD_ExceptionsDay row 2", "ExcepDay is not a number"},
      {"INSERT INTO HD_HolidaysNotes VALUES ('nobody', 'en', 'x')",
       "table HD_HolidaysNotes row 8", "ref_other 'nobody' names no holiday or exception row"},
      {"UPDATE HD_HolidaysNotes SET Lang = 'English' WHERE rowid = 2",
       "table HD_HolidaysNotes row 2", "language 'English' is not a language code"},
      {"UPDATE Country SET CounrtyRefGuid = 'ZZ' WHERE Sguid = 'RU-MOW'", "table Country row 2",
       "parent 'ZZ' is no country (give root or another key)"},
      {"UPDATE Country SET CountryFirstDayInWeek = 0 WHERE Sguid = 'DE'", "table Country row 3",
       "CountryFirstDayInWeek 0 is not 1 to 7"},
      {"UPDATE Country SET CountryWorkDayShifr = '1111' WHERE Sguid = 'DE'", "table Country row 3",
       "week '1111' is not seven 0/1, Monday first"},
      {"DROP TABLE HD_HolidaysNotes", "table HD_HolidaysNotes",
       "cannot be read: no such table: HD_HolidaysNotes"},
      {"DROP TABLE HD_Holidays; CREATE TABLE HD_Holidays (guid TEXT, HolidaysDay INTEGER,"
       " HolidaysMonth INTEGER, HolidaysCountry TEXT, HolidaysEndYear INTEGER, HolidaysType TEXT)",
       "table HD_Holidays",
       "cannot be read: no such column: HolidaysStartYear"},
  };
  for (const auto& c : cases) {
    hvtest::TempDir dir;
    const std::string file = dir / "holidays.hdb";
    std::filesystem::copy_file(kGoodDb, file);
    {
      hvtest::OpenDb db(file);
      ASSERT_EQ(sqlite3_exec(db.get(), c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << c.sql;
    }
    Problems problems = Check(file);
    ASSERT_EQ(problems.size(), 1u) << c.sql << (problems.empty() ? "" : "\n" + problems[0].what);
    EXPECT_EQ(problems[0].at, file + ": " + c.at) << c.sql;
    std::string what = c.what;
    if (auto db = what.find("DB:"); db != std::string::npos) what.replace(db, 2, file);
    EXPECT_EQ(problems[0].what, what) << c.sql;
  }
}

TEST(DbCheck, AFileThatIsNoDatabaseIsOneProblem) {
  hvtest::TempDir dir;
  const std::string file = dir / "holidays.hdb";
  { std::ofstream(file) << "not a database, just some text that is long enough to be read\n"; }
  Problems problems = Check(file);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].at, file);
}

}  // namespace
}  // namespace hvcal::db
