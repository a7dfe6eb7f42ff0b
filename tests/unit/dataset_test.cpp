// The data-access layer and the module object's datasets, on small fixture databases.
#include <gtest/gtest.h>

#include "fixture_db.h"
#include "base/error.h"
#include "store/db_password.h"
#include "store/module.h"
#include "store/queries.h"

namespace hv::store {
namespace {

using hvtest::FixtureDb;
using hvtest::MakeDay;
using hvtest::U16;

class DatasetTest : public ::testing::Test {
 protected:
  Module& Open(const FixtureDb& db) {
    SetDatabaseDirectory(U16(db.Write()));
    CreateModule();
    return *CurrentModule();
  }
  void TearDown() override { FreeModule(); }
};

template <class F>
ErrorKind KindOf(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.kind();
  }
  return static_cast<ErrorKind>(0);
}

FixtureDb Sample() {
  FixtureDb db("RU");
  db.Holiday("h1", 1, 1, 2000, 9999).Holiday("h2", 8, 3, 2010, 2005)
      .Exception("x1", MakeDay(2024, 4, 27), true)
      .Exception("x2", MakeDay(2024, 4, 29) + 0.5, false)
      .Note("h1", "ru", "Новый год").Note("h1", "en", "New Year")
      .Note("x1", "en", "Working Saturday")
      .Sql("INSERT INTO HD_HolidaysNotes VALUES ('h2', 'en', NULL)");
  return db;
}

TEST_F(DatasetTest, ParametersFollowTheirMarkersInOrder) {
  Module& dm = Open(Sample());
  Dataset& ds = dm.holidaysOnDay;
  ds.SetCommandText(queries::kHolidaysOnDay);
  EXPECT_EQ(ds.ParamCount(), 5u);
  ds.SetParamText(0, u"RU");
  ds.SetParamInteger(1, 1);
  ds.SetParamInteger(2, 1);
  ds.SetParamInteger(3, 2024);
  ds.SetParamInteger(4, 2024);
  ds.Open();
  EXPECT_EQ(ds.RecordCount(), 1);
  ds.First();
  EXPECT_EQ(ds.FieldAsText("GUID"), u"h1");  // names without regard to case
  EXPECT_EQ(ds.FieldAsInteger("holidaysday"), 1);

  // A reversed year range never matches.
  ds.Close();
  ds.SetParamInteger(1, 8);
  ds.SetParamInteger(2, 3);
  ds.SetParamInteger(3, 2007);
  ds.SetParamInteger(4, 2007);
  ds.Open();
  EXPECT_EQ(ds.RecordCount(), 0);
  EXPECT_TRUE(ds.Eof());

  ds.Close();
  ds.SetCommandText("select ':par9' as quoted, :a as a");
  EXPECT_EQ(ds.ParamCount(), 1u);
}

TEST_F(DatasetTest, ExceptionBoundsAreInclusive) {
  Module& dm = Open(Sample());
  Dataset& ds = dm.transfers;
  auto count = [&](double from, double to, bool work) {
    ds.Close();
    ds.SetParamText(0, u"RU");
    ds.SetParamDateTime(1, from);
    ds.SetParamDateTime(2, to);
    ds.SetParamBoolean(3, work);
    ds.Open();
    return ds.RecordCount();
  };
  EXPECT_EQ(count(MakeDay(2024, 4, 27), MakeDay(2024, 4, 27), true), 1);
  EXPECT_EQ(count(MakeDay(2024, 4, 27), MakeDay(2024, 4, 27), false), 0);
  EXPECT_EQ(count(MakeDay(2024, 4, 29) + 0.5, MakeDay(2024, 4, 29) + 0.5, false), 1);
  EXPECT_EQ(count(MakeDay(2024, 4, 29), MakeDay(2024, 4, 29) + 0.4, false), 0);
  ds.First();
}

TEST_F(DatasetTest, HolidayCaptions) {
  Module& dm = Open(Sample());
  EXPECT_EQ(dm.Caption(u"h1", u"ru"), u"Новый год");
  EXPECT_EQ(dm.Caption(u"h1", u"en"), u"New Year");
  EXPECT_EQ(dm.Caption(u"h1", u"de"), u"");
  EXPECT_EQ(dm.Caption(u"nope", u"en"), u"");
  EXPECT_EQ(dm.Caption(u"h2", u"en"), u"");  // null caption
  EXPECT_EQ(dm.Caption(u"x1", u"en"), u"Working Saturday");
}

TEST_F(DatasetTest, GeneralValuesConvertOrFail) {
  FixtureDb db = Sample();
  db.Sql("INSERT INTO HD_Holidays VALUES ('bad', NULL, 'x', 'RU', NULL, 2000, '1')");
  Module& dm = Open(db);
  Dataset& ds = dm.holidays;
  ds.SetCommandText(queries::kHolidaysOfCountry);
  ds.SetParamText(0, u"RU");
  ds.Open();
  ASSERT_EQ(ds.RecordCount(), 3);
  ds.First();
  ds.Next();
  ds.Next();
  EXPECT_EQ(ds.FieldAsInteger("HolidaysStartYear"), 0);  // null integer reads 0
  EXPECT_EQ(ds.FieldAsText("HolidaysDay"), u"");        // null text reads ""
  EXPECT_EQ(KindOf([&] { ds.Field("HolidaysDay").AsInteger(); }), ErrorKind::Convert);
  EXPECT_EQ(KindOf([&] { ds.Field("HolidaysMonth").AsInteger(); }), ErrorKind::Convert);
  EXPECT_EQ(KindOf([&] { ds.Field("HolidaysDay").AsText(); }), ErrorKind::Convert);
  EXPECT_EQ(ds.Field("HolidaysEndYear").AsInteger(), 2000);
  // Declared datasets expose only their declared fields.
  EXPECT_EQ(KindOf([&] { ds.Field("HolidaysType"); }), ErrorKind::Store);
}

TEST_F(DatasetTest, SchemaFaultsFailTheOpening) {
  const std::string holidays =
      "CREATE TABLE HD_Holidays (guid TEXT, HolidaysDay INTEGER, HolidaysMonth INTEGER, "
      "HolidaysCountry TEXT, HolidaysStartYear INTEGER, HolidaysEndYear INTEGER);";
  const std::string exceptions =
      "CREATE TABLE HD_ExceptionsDay (guid TEXT, ExcepDay REAL, ExceptTypeDay INTEGER, "
      "ExceptCountry TEXT);";
  struct Case {
    const char* what;
    std::string schema;
    bool holidaysFail, exceptionsFail;
  } cases[] = {
      {"good", holidays + exceptions, false, false},
      {"no table HD_Holidays", exceptions, true, false},
      {"no column HolidaysStartYear",
       "CREATE TABLE HD_Holidays (guid TEXT, HolidaysDay INTEGER, HolidaysMonth INTEGER, "
       "HolidaysCountry TEXT, HolidaysEndYear INTEGER);" + exceptions,
       true, false},
      {"HolidaysDay of another kind",
       "CREATE TABLE HD_Holidays (guid TEXT, HolidaysDay REAL, HolidaysMonth INTEGER, "
       "HolidaysCountry TEXT, HolidaysStartYear INTEGER, HolidaysEndYear INTEGER);" + exceptions,
       true, false},
      {"ExcepDay as text",
       holidays + "CREATE TABLE HD_ExceptionsDay (guid TEXT, ExcepDay TEXT, ExceptTypeDay "
                  "INTEGER, ExceptCountry TEXT);",
       false, true},
      {"guid as integer",
       holidays + "CREATE TABLE HD_ExceptionsDay (guid INTEGER, ExcepDay REAL, ExceptTypeDay "
                  "INTEGER, ExceptCountry TEXT);",
       false, true},
  };
  for (const auto& c : cases) {
    FixtureDb db;
    db.CustomSchema(c.schema);
    Module& dm = Open(db);
    dm.holidays.SetCommandText(queries::kHolidaysOfCountry);
    dm.holidays.SetParamText(0, u"RU");
    EXPECT_EQ(KindOf([&] { dm.holidays.Open(); }),
              c.holidaysFail ? ErrorKind::Store : static_cast<ErrorKind>(0))
        << c.what;
    Dataset& x = dm.transfers;
    x.SetParamText(0, u"RU");
    x.SetParamDateTime(1, 0);
    x.SetParamDateTime(2, 1e6);
    x.SetParamBoolean(3, true);
    EXPECT_EQ(KindOf([&] { x.Open(); }),
              c.exceptionsFail ? ErrorKind::Store : static_cast<ErrorKind>(0))
        << c.what;
    FreeModule();
  }
}

TEST_F(DatasetTest, PasswordNeverInTheConnectionErrors) {
  SetDBPassword(u"topsecret;Data Source=/etc/passwd");
  SetDatabaseDirectory(u"/nonexistent/");
  Connection c;
  c.SetDataSource("/nonexistent/holidays.hdb", "topsecret;Data Source=/etc/passwd");
  EXPECT_EQ(c.DataSource(), "/nonexistent/holidays.hdb");
  try {
    c.Open();
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()).find("topsecret"), std::string::npos) << e.what();
  }
  SetDBPassword(u"Hx7v!pQe3$Lk9w#Nr2Ta");
}

}  // namespace
}  // namespace hv::store
