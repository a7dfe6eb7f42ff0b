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
  EXPECT_EQ(db("SELECT * FROM HD_HolidaysNotes ORDER BY rowid"),
            (Rows{{"ru-newyear", "ru", "Новый год"},
                  {"ru-newyear", "en", "New Year's Day"},
                  {"ru-feb23", "ru", "День защитника Отечества, выходной"},
                  {"ru-feb23", "en", "Defender of the Fatherland Day"},
                  {"ru-2024-04-29", "en", "Day off\nmoved from Saturday \"27 April\""},
                  {"de-unity", "de", "Tag der Deutschen Einheit"},
                  {"de-unity", "pt-BR", "Dia da Unidade Alemã"}}));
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
  EXPECT_EQ(db("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"),
            (Rows{{"Country_Key"}, {"Country_Parent"}, {"HD_ExceptionsDay_Country"},
                  {"HD_HolidaysNotes_Ref"}, {"HD_Holidays_Country"}, {"HD_Holidays_Day"}}));
}

Source GoodSource() {
  Problems problems;
  Source source = ReadSources(kGoodSources, problems);
  ValidateSource(source, problems);
  EXPECT_TRUE(problems.empty());
  return source;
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
  EXPECT_THROW(WriteDatabase(GoodSource(), dir / "missing/holidays.hdb", ""), std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace hvcal::db
