// db check on a built database that one change has spoilt: each change gives its problem,
// placed by table and row.
#include <gtest/gtest.h>

#include <filesystem>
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
      {"INSERT INTO HD_NoteRefs VALUES ('nobody', 1)",
       "table HD_NoteRefs row 5", "ref_other 'nobody' names no holiday or exception row"},
      {"UPDATE HD_NoteRefs SET text_id = 99 WHERE ref_other = 'ru-feb23'",
       "table HD_NoteRefs row 2", "text_id 99 names no HD_NoteTexts row"},
      {"UPDATE HD_NoteRefs SET text_id = 'one' WHERE ref_other = 'ru-feb23'",
       "table HD_NoteRefs row 2", "text_id is not an integer"},
      {"UPDATE HD_NoteTexts SET Lang = 'English' WHERE rowid = 2",
       "table HD_NoteTexts row 2", "language 'English' is not a language code"},
      {"UPDATE HD_NoteTexts SET Lang = x'656e' WHERE rowid = 5",
       "table HD_NoteTexts row 5", "Lang is not text"},  // the only text of 'moved'
      {"UPDATE Country SET CounrtyRefGuid = 'ZZ' WHERE Sguid = 'RU-MOW'", "table Country row 2",
       "parent 'ZZ' is no country (give root or another key)"},
      {"UPDATE Country SET CountryFirstDayInWeek = 0 WHERE Sguid = 'DE'", "table Country row 3",
       "CountryFirstDayInWeek 0 is not 1 to 7"},
      {"UPDATE Country SET CountryWorkDayShifr = '1111' WHERE Sguid = 'DE'", "table Country row 3",
       "week '1111' is not seven 0/1, Monday first"},
      {"INSERT INTO HD_ShortDays VALUES ('ru-s1', 45344, 'RU', 'half', 1, NULL)",
       "table HD_ShortDays row 1", "ShortKind 'half' is not shortened or part-day"},
      {"INSERT INTO HD_ShortDays VALUES ('ru-s1', 45344, 'RU', 'shortened', NULL, NULL)",
       "table HD_ShortDays row 1", "ShortHours is not a number"},
      {"INSERT INTO HD_ShortDays VALUES ('ru-s1', 45344, 'RU', 'shortened', 25, NULL)",
       "table HD_ShortDays row 1", "ShortHours 25.000000 is out of range"},
      {"INSERT INTO HD_ShortDays VALUES ('ru-s1', 45344, 'RU', 'shortened', 1, 0.5)",
       "table HD_ShortDays row 1", "ShortFraction is not null for a shortened day"},
      {"INSERT INTO HD_ShortDays VALUES ('ru-s1', 45344, 'RU', 'part-day', NULL, 1)",
       "table HD_ShortDays row 1", "ShortFraction 1.000000 is out of range"},
      {"INSERT INTO HD_ShortDays VALUES ('ru-s1', 45344, 'RU', 'part-day', 1, 0.5)",
       "table HD_ShortDays row 1", "ShortHours is not null for a part-day day"},
      {"DROP INDEX HD_Coverage_Country;"
       " INSERT INTO HD_Coverage VALUES ('RU', 2000, 2030, NULL), ('RU', 2000, 2030, NULL)",
       "table HD_Coverage row 2", "a second coverage row for 'RU'"},
      {"INSERT INTO HD_Coverage VALUES ('RU', 2000, 2030, 'soon')",
       "table HD_Coverage row 1", "CoverProvisionalFrom is not an integer"},
      {"INSERT INTO HD_Coverage VALUES ('RU', 2000, 20300101, NULL)",
       "table HD_Coverage row 1", "CoverLastYear is not a small integer"},
      {"DROP VIEW HD_HolidaysNotes", "table HD_HolidaysNotes",
       "cannot be read: no such table: HD_HolidaysNotes"},
      {"DROP TABLE HD_NoteTexts", "table HD_HolidaysNotes",
       "cannot be read: no such table: main.HD_NoteTexts"},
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

// A copy of the good database with one change made by `sql`.
class Spoilt {
 public:
  explicit Spoilt(const std::string& sql) : file_(dir_ / "holidays.hdb") {
    std::filesystem::copy_file(kGoodDb, file_);
    hvtest::OpenDb db(file_);
    EXPECT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  const std::string& file() const { return file_; }

 private:
  hvtest::TempDir dir_;
  std::string file_;
};

TEST(DbCheck, TextsThatNoRowUsesAreSound) {
  Spoilt db("INSERT INTO HD_NoteTexts VALUES (99, 'xx', 'unused')");
  EXPECT_TRUE(Check(db.file()).empty());
}

// Databases built before descriptions were shared hold HD_HolidaysNotes as a table of
// their own, one row per described row and language: hosts may still have them.
TEST(DbCheck, ADatabaseWithANotesTableIsCheckedAsSuch) {
  const std::string toTable =
      "CREATE TABLE notes AS SELECT * FROM HD_HolidaysNotes;"
      "DROP VIEW HD_HolidaysNotes; DROP TABLE HD_NoteRefs; DROP TABLE HD_NoteTexts;"
      "CREATE TABLE HD_HolidaysNotes (ref_other TEXT, Lang TEXT, Caption TEXT);"
      "INSERT INTO HD_HolidaysNotes SELECT * FROM notes ORDER BY ref_other, Lang;"
      "DROP TABLE notes;";
  EXPECT_TRUE(Check(Spoilt(toTable).file()).empty());

  Spoilt bad(toTable +
             "INSERT INTO HD_HolidaysNotes VALUES ('nobody', 'en', 'x');"
             "UPDATE HD_HolidaysNotes SET Lang = 'English' WHERE rowid = 2;");
  Problems problems = Check(bad.file());
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].at, bad.file() + ": table HD_HolidaysNotes row 8");
  EXPECT_EQ(problems[0].what, "ref_other 'nobody' names no holiday or exception row");
  EXPECT_EQ(problems[1].at, bad.file() + ": table HD_HolidaysNotes row 2");
  EXPECT_EQ(problems[1].what, "language 'English' is not a language code");
}

// What the library refuses to read, db check reports: the two agree.
TEST(DbCheck, WhatTheLibraryCannotReadIsAProblem) {
  const std::string retype =  // HD_Holidays again, with its rows, guid declared as given
      "ALTER TABLE HD_Holidays RENAME TO old; CREATE TABLE HD_Holidays (guid %s NOT NULL,"
      " HolidaysDay INTEGER, HolidaysMonth INTEGER, HolidaysCountry TEXT,"
      " HolidaysStartYear INTEGER, HolidaysEndYear INTEGER, HolidaysType TEXT);"
      "INSERT INTO HD_Holidays SELECT * FROM old; DROP TABLE old;";
  auto guidAs = [&](const std::string& type) {
    std::string sql = retype;
    return sql.replace(sql.find("%s"), 2, type);
  };
  struct Case {
    std::string sql;
    const char* at;  // after "FILE"
    const char* what;
  } cases[] = {
      {"PRAGMA journal_mode=WAL", "",
       "is in WAL journal mode, which the library cannot read (PRAGMA journal_mode=DELETE turns "
       "it back)"},
      {guidAs("BLOB"), ": table HD_Holidays",
       "column guid is declared BLOB, where the library reads text"},
      {guidAs(""), ": table HD_Holidays", "column guid is untyped, where the library reads text"},
      {"UPDATE HD_NoteTexts SET Caption = CAST(x'2fc0af' AS TEXT) WHERE rowid = 1",
       ": table HD_NoteTexts row 1", "Caption is not UTF-8"},
      {"UPDATE Country SET CountryName = CAST(x'ed' AS TEXT) WHERE Sguid = 'DE'",
       ": table Country row 3", "CountryName is not UTF-8"},
      {"INSERT INTO Country VALUES (replace(hex(zeroblob(50000)), '0', 'A'), 'x', 'root', 2,"
       " '1111100')",
       ": table Country row 5",
       "key 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA...' (100000 bytes) is longer than "
       "40 characters"},
      {"UPDATE Country SET CounrtyRefGuid = 'DE-BREMERHAVEN' WHERE Sguid = 'DE'",
       ": table Country row 3",
       "parent 'DE-BREMERHAVEN' leads back to 'DE' (DE -> DE-BREMERHAVEN -> DE): every key must "
       "reach root"},
  };
  for (const auto& c : cases) {
    Spoilt db(c.sql);
    Problems problems = Check(db.file());
    ASSERT_FALSE(problems.empty()) << c.sql;
    EXPECT_EQ(problems[0].at, db.file() + c.at) << c.sql;
    EXPECT_EQ(problems[0].what, c.what) << c.sql;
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

// A damaged page that a reading may pass without an error: the integrity check names it.
TEST(DbCheck, ADamagedFileIsFoundByTheIntegrityCheck) {
  hvtest::TempDir dir;
  const std::string file = dir / "holidays.hdb";
  std::filesystem::copy_file(kGoodDb, file);
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(2 * 4096);
    const std::string junk(16, '\xff');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  bool named = false;
  for (const Problem& p : Check(file)) {
    named = named || p.what.rfind("is damaged: ", 0) == 0;
  }
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace hvcal::db
