// A good source, built (at build time, by hv_build_fixture_db) and read back with SQLite.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "db_io.h"
#include "db_test_support.h"
#include "source_io.h"
#include "source_validate.h"

namespace hvcal::db {
namespace {

using hvtest::OpenDb;
using hvtest::Rows;

const std::string kGoodDb = HV_FIXTURE_DBS "/good/holidays.hdb";
const std::vector<std::string> kGoodSources{HV_FIXTURES "/db/good", HV_FIXTURES "/db/good-world"};

TEST(DbBuild, EveryRowOfTheSourceStandsInItsTable) {
  OpenDb db(kGoodDb);
  EXPECT_EQ(db("SELECT * FROM Country ORDER BY rowid"),
            (Rows{{"RU", "Russia", "root", "2", "1111100"},
                  {"RU-MOW", "Moscow", "RU", "2", "1111100"},
                  {"DE", "Deutschland", "root", "1", "1111110"},
                  {"DE-BREMERHAVEN", "Bremerhaven", "DE", "2", "1111100"}}));
  EXPECT_EQ(db("SELECT * FROM HD_Holidays ORDER BY rowid"),
            (Rows{{"ru-newyear", "1", "1", "RU", "1992", "9999", "1"},
                  {"ru-feb23", "23", "2", "RU", "2002", "9999", "1"},
                  {"ru-leap", "29", "2", "RU", "2024", "2024", "0"},
                  {"ru-may1", "1", "5", "RU", "1992", "9999", "1"},
                  {"de-unity", "3", "10", "DE", "1990", "9999", "1"}}));
  // ExcepDay is a TDateTime: 2024-04-27 is day 45409, noon adds one half.
  EXPECT_EQ(db("SELECT guid, ExcepDay, ExceptTypeDay, ExceptCountry FROM HD_ExceptionsDay"
               " ORDER BY rowid"),
            (Rows{{"ru-2024-04-27", "45409.0", "1", "RU"},
                  {"ru-2024-04-29", "45411.0", "0", "RU"},
                  {"ru-2024-12-31", "45657.5", "0", "RU"}}));
  EXPECT_EQ(db("SELECT * FROM HD_HolidaysNotes ORDER BY ref_other, Lang"),
            (Rows{{"de-unity", "de", "Tag der Deutschen Einheit"},
                  {"de-unity", "pt-BR", "Dia da Unidade Alemã"},
                  {"ru-2024-04-29", "en", "Day off\nmoved from Saturday \"27 April\""},
                  {"ru-feb23", "en", "Defender of the Fatherland Day"},
                  {"ru-feb23", "ru", "День защитника Отечества, выходной"},
                  {"ru-newyear", "en", "New Year's Day"},
                  {"ru-newyear", "ru", "Новый год"}}));
}

TEST(DbBuild, ColumnsHoldTheKindsTheLibraryReads) {
  OpenDb db(kGoodDb);
  EXPECT_EQ(db("SELECT DISTINCT typeof(guid), typeof(HolidaysDay), typeof(HolidaysMonth),"
               " typeof(HolidaysStartYear), typeof(HolidaysEndYear), typeof(HolidaysType)"
               " FROM HD_Holidays"),
            (Rows{{"text", "integer", "integer", "integer", "integer", "text"}}));
  EXPECT_EQ(db("SELECT DISTINCT typeof(ExcepDay), typeof(ExceptTypeDay) FROM HD_ExceptionsDay"),
            (Rows{{"real", "integer"}}));
  EXPECT_EQ(db("SELECT DISTINCT typeof(CountryFirstDayInWeek) FROM Country"), (Rows{{"integer"}}));
  EXPECT_EQ(db("SELECT DISTINCT typeof(text_id), typeof(Lang), typeof(Caption) FROM HD_NoteTexts"),
            (Rows{{"integer", "text", "text"}}));
  EXPECT_EQ(db("SELECT DISTINCT typeof(ref_other), typeof(text_id) FROM HD_NoteRefs"),
            (Rows{{"text", "integer"}}));
  EXPECT_EQ(db("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"),
            (Rows{{"Country_Key"}, {"Country_Parent"}, {"HD_Coverage_Country"}, {"HD_ExceptionsDay_Country"},
                  {"HD_Holidays_Country"}, {"HD_Holidays_Day"}, {"HD_NoteRefs_Ref"},
                  {"HD_NoteRefs_Text"}, {"HD_NoteTexts_Lang"}, {"HD_PaidDays_Country"},
                  {"HD_SessionDays_Market"}, {"HD_ShortDays_Country"}, {"HD_TzOffsets_Market"}}));
}

// The library's two queries on HD_HolidaysNotes, and the plan each must keep: one index
// lookup per description, the languages in index order without sorting.
TEST(DbBuild, TheLibrarysQueriesUseTheIndexes) {
  OpenDb db(kGoodDb);
  auto plan = [&](const std::string& sql) {
    std::string text;
    for (const auto& row : db("EXPLAIN QUERY PLAN " + sql)) text += row.back() + "\n";
    return text;
  };
  std::string caption =
      plan("select * from HD_HolidaysNotes where (ref_other='ru-feb23') and (Lang='en')");
  EXPECT_NE(caption.find("INDEX HD_NoteRefs_Ref (ref_other=?)"), std::string::npos) << caption;
  EXPECT_NE(caption.find("INDEX HD_NoteTexts_Lang (Lang=? AND text_id=?)"), std::string::npos)
      << caption;
  std::string langs = plan("select  Lang from HD_HolidaysNotes  group by Lang");
  EXPECT_NE(langs.find("INDEX HD_NoteTexts_Lang"), std::string::npos) << langs;
  EXPECT_NE(langs.find("INDEX HD_NoteRefs_Text (text_id=?)"), std::string::npos) << langs;
  EXPECT_EQ(langs.find("TEMP B-TREE"), std::string::npos) << langs;
  EXPECT_EQ(db("select  Lang from HD_HolidaysNotes  group by Lang"),
            (Rows{{"de"}, {"en"}, {"pt-BR"}, {"ru"}}));
}

// Short days and coverage: stored in their tables, described like any row, and read back
// by the checker as they were written.
TEST(DbBuild, ShortDaysAndCoverageStandInTheirTables) {
  Problems problems;
  Source source = ReadSources({HV_FIXTURES "/db/short-days"}, problems);
  ValidateSource(source, problems);
  ASSERT_TRUE(problems.empty()) << problems[0].at << ": " << problems[0].what;
  hvtest::TempDir dir;
  WriteDatabase(source, dir / "holidays.hdb", "");
  OpenDb db(dir / "holidays.hdb");
  EXPECT_EQ(db("SELECT guid, ShortDay, ShortCountry, ShortKind, ShortHours, ShortFraction"
               " FROM HD_ShortDays ORDER BY rowid"),
            (Rows{{"ru-s-2024-02-22", "45344.0", "RU", "shortened", "1.0", "NULL"},
                  {"ru-s-2024-12-27", "45653.0", "RU", "part-day", "NULL", "0.5"}}));
  EXPECT_EQ(db("SELECT * FROM HD_Coverage"), (Rows{{"RU", "2013", "2040", "2027"}}));
  EXPECT_EQ(db("SELECT Lang, Caption FROM HD_HolidaysNotes WHERE ref_other = 'ru-s-2024-02-22'"),
            (Rows{{"ru", "Предпраздничный день"}, {"en", "Pre-holiday day, one hour shorter"}}));

  Source back = ReadDatabase(dir / "holidays.hdb", "", problems);
  ValidateSource(back, problems);
  ASSERT_TRUE(problems.empty()) << problems[0].at << ": " << problems[0].what;
  ASSERT_EQ(back.regions.size(), 1u);
  const Region& ru = back.regions[0];
  ASSERT_EQ(ru.shortDays.size(), 2u);
  EXPECT_EQ(ru.shortDays[0].hours, 1);
  EXPECT_TRUE(ru.shortDays[1].partDay);
  EXPECT_EQ(ru.shortDays[1].fraction, 0.5);
  EXPECT_TRUE(ru.hasCoverage);
  EXPECT_EQ(ru.coverage.provisionalFrom, 2027);
}

Source GoodSource() {
  Problems problems;
  Source source = ReadSources(kGoodSources, problems);
  ValidateSource(source, problems);
  EXPECT_TRUE(problems.empty());
  return source;
}

// Rows and regions whose names hold the same texts share one stored copy; the rows of one
// language keep the order of names.csv, so the first of them is the one a lookup finds.
TEST(DbBuild, SameTextsAreStoredOnce) {
  Source source = GoodSource();
  Region& ru = source.regions[0];
  Region& bremerhaven = source.regions[3];
  ASSERT_EQ(ru.key, "RU");
  ASSERT_EQ(bremerhaven.key, "DE-BREMERHAVEN");
  ru.exceptions[2].name = "newyear";  // a second row of the same name
  ru.names.push_back({"", "twice", "en", "first"});
  ru.names.push_back({"", "twice", "en", "second"});
  ru.holidays[3].name = "twice";
  bremerhaven.names = source.regions[2].names;  // DE's texts under the same name
  bremerhaven.holidays.push_back({"", "hb-unity", 3, 10, 1990, 9999, "2", "unity"});
  bremerhaven.names.push_back({"", "other", "de", "Tag der Deutschen Einheit"});
  bremerhaven.exceptions.push_back({"", "hb-x", 45000, false, "other"});  // a different set

  hvtest::TempDir dir;
  const std::string file = dir / "holidays.hdb";
  WriteDatabase(source, file, "");
  OpenDb db(file);
  EXPECT_EQ(db("SELECT text_id, Lang, Caption FROM HD_NoteTexts ORDER BY rowid"),
            (Rows{{"1", "ru", "Новый год"},
                  {"1", "en", "New Year's Day"},
                  {"2", "ru", "День защитника Отечества, выходной"},
                  {"2", "en", "Defender of the Fatherland Day"},
                  {"3", "en", "first"},
                  {"3", "en", "second"},
                  {"4", "en", "Day off\nmoved from Saturday \"27 April\""},
                  {"5", "de", "Tag der Deutschen Einheit"},
                  {"5", "pt-BR", "Dia da Unidade Alemã"},
                  {"6", "de", "Tag der Deutschen Einheit"}}));
  EXPECT_EQ(db("SELECT ref_other, text_id FROM HD_NoteRefs ORDER BY rowid"),
            (Rows{{"ru-newyear", "1"}, {"ru-feb23", "2"}, {"ru-may1", "3"},
                  {"ru-2024-04-29", "4"}, {"ru-2024-12-31", "1"}, {"de-unity", "5"},
                  {"hb-unity", "5"}, {"hb-x", "6"}}));
  EXPECT_EQ(db("select * from HD_HolidaysNotes where (ref_other='ru-may1') and (Lang='en')"),
            (Rows{{"ru-may1", "en", "first"}, {"ru-may1", "en", "second"}}));
  EXPECT_EQ(db("select * from HD_HolidaysNotes where (ref_other='hb-unity') and (Lang='pt-BR')"),
            (Rows{{"hb-unity", "pt-BR", "Dia da Unidade Alemã"}}));
  Problems problems;
  ValidateSource(ReadDatabase(file, "", problems), problems);
  EXPECT_TRUE(problems.empty()) << problems[0].at << ": " << problems[0].what;
}

TEST(DbBuild, AnEncryptedDatabaseOpensOnlyWithItsKey) {
  hvtest::TempDir dir;
  const std::string file = dir / "holidays.hdb";
  const std::string password = "Sommer 2024: pässe!";
  WriteDatabase(GoodSource(), file, password);

  std::string error;
  EXPECT_TRUE(OpenDb(file)("SELECT count(*) FROM Country", &error).empty());
  EXPECT_NE(error, "");
  error.clear();
  EXPECT_TRUE(OpenDb(file, "Sommer 2024")("SELECT count(*) FROM Country", &error).empty());
  EXPECT_NE(error, "");
  EXPECT_EQ(OpenDb(file, password)("SELECT count(*) FROM HD_Holidays"), (Rows{{"5"}}));

  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str().find("Deutschland"), std::string::npos);
  EXPECT_EQ(bytes.str().find("SQLite format"), std::string::npos);
}

TEST(DbBuild, ARebuildReplacesTheFileAndLeavesNothingBeside) {
  hvtest::TempDir dir;
  const std::string file = dir / "holidays.hdb";
  WriteDatabase(GoodSource(), file, "");
  Source smaller = GoodSource();
  smaller.regions.pop_back();
  WriteDatabase(smaller, file, "");
  EXPECT_EQ(OpenDb(file)("SELECT count(*) FROM Country"), (Rows{{"3"}}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()), 1);
}

TEST(DbBuild, AFileThatCannotBeWrittenFailsAndLeavesNothing) {
  hvtest::TempDir dir;
  { std::ofstream(dir / "plain-file") << "x"; }
  EXPECT_THROW(WriteDatabase(GoodSource(), dir / "plain-file/holidays.hdb", ""), std::runtime_error);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()), 1);
}

TEST(DbBuild, TheOutputsDirectoryIsMadeWhenMissing) {
  hvtest::TempDir dir;
  WriteDatabase(GoodSource(), dir / "new/deeper/holidays.hdb", "");
  EXPECT_EQ(OpenDb(dir / "new/deeper/holidays.hdb")("SELECT count(*) FROM Country"), (Rows{{"4"}}));
}

}  // namespace
}  // namespace hvcal::db
