// Opening a database reads no key list: a calendar's key is read alone, the list when it is
// first asked for. Whichever comes first, every answer is the one the whole list gives, and a
// database the list cannot read still fails where it opens.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "hvcalendar/calendar.h"

namespace hvtest {
namespace {

// What a calendar says of its key, and what the list says of the same key.
struct KeySeen {
  std::string key, name;
  int32_t firstDay = 0;
  std::string week;
  bool operator==(const KeySeen&) const = default;
};

void PrintTo(const KeySeen& k, std::ostream* os) {
  *os << k.key << " '" << k.name << "' first day " << k.firstDay << " week " << k.week;
}

std::string WeekText(const uint8_t* week) {
  std::string out;
  for (int i = 0; i < 7; ++i) out += week[i] ? '1' : '0';
  return out;
}

// The first row the list holds of `key`.
KeySeen ListedRow(hv_db* db, const std::string& key) {
  size_t n = 0;
  EXPECT_EQ(hv_db_key_count(db, &n), HV_OK) << hv_last_error();
  for (size_t i = 0; i < n; ++i) {
    hv_key_info info{};
    EXPECT_EQ(hv_db_key_at(db, i, &info), HV_OK);
    if (info.key == key) return {info.key, info.name, info.first_day_of_week, WeekText(info.week)};
  }
  ADD_FAILURE() << key << " not listed";
  return {};
}

KeySeen CalendarRow(hv_db* db, const std::string& typed) {
  hv_calendar* cal = nullptr;
  EXPECT_EQ(hv_calendar_open(db, typed.c_str(), nullptr, &cal), HV_OK) << typed << ": " << hv_last_error();
  if (!cal) return {};
  hv_calendar_info info{};
  EXPECT_EQ(hv_calendar_info_get(cal, &info), HV_OK);
  KeySeen seen{info.key, info.name, info.first_day_of_week, WeekText(info.week)};
  hv_calendar_close(cal);
  return seen;
}

std::string Fixture() {
  FixtureDb db("DE");
  db.Country("DE", "Germany", "root", 2, "1111100")
      .Country("AT", "Austria, first row", "root", 2, "1111100")
      .Country("AT", "Austria, second row", "root", 1, "1111110")  // a key written twice
      .Country("xk", "Kosovo, written small", "root", 2, "1111100")
      .Country("AE", "Emirates", "root", 1, "1111001")
      .Holiday("h1", 1, 1, 2020, 2030)
      .ForCountry("AT").Holiday("h2", 26, 10, 2020, 2030);
  return db.Write() + "holidays.hdb";
}

TEST(KeysReadOnDemand, ACalendarsKeyIsTheListsRowWhicheverIsReadFirst) {
  const std::string path = Fixture();
  const struct {
    const char* typed;
    const char* key;  // the row it finds
    const char* name;
  } cases[] = {
      {"DE", "DE", "Germany"},
      {"de", "DE", "Germany"},
      {"AT", "AT", "Austria, first row"},  // of a key written twice, the first row
      {"aT", "AT", "Austria, first row"},
      {"xk", "xk", "Kosovo, written small"},  // a key not in capitals, in any case
      {"XK", "xk", "Kosovo, written small"},
      {"AE", "AE", "Emirates"},
  };
  for (bool listFirst : {false, true}) {
    for (const auto& c : cases) {
      hv_db* db = nullptr;
      ASSERT_EQ(hv_db_open(path.c_str(), nullptr, 0, &db), HV_OK) << hv_last_error();
      KeySeen listed, opened;
      if (listFirst) {
        listed = ListedRow(db, c.key);
        opened = CalendarRow(db, c.typed);
      } else {
        opened = CalendarRow(db, c.typed);
        listed = ListedRow(db, c.key);
      }
      // Opened again once the other is read: the same row.
      const KeySeen again = CalendarRow(db, c.typed);
      SCOPED_TRACE(std::string(c.typed) + (listFirst ? ", list first" : ", calendar first"));
      EXPECT_EQ(opened.key, c.key);
      EXPECT_EQ(opened.name, c.name);
      EXPECT_EQ(opened, listed);
      EXPECT_EQ(again, listed);
      hv_db_close(db);
    }
  }
}

TEST(KeysReadOnDemand, AnUnknownKeyNamesTheClosestBeforeAnyList) {
  hv_db* db = nullptr;
  ASSERT_EQ(hv_db_open(Fixture().c_str(), nullptr, 0, &db), HV_OK) << hv_last_error();
  hv_calendar* cal = nullptr;
  EXPECT_EQ(hv_calendar_open(db, "DX", nullptr, &cal), HV_E_NOT_FOUND);
  EXPECT_EQ(cal, nullptr);
  EXPECT_NE(std::string(hv_last_error()).find("did you mean DE (Germany)"), std::string::npos)
      << hv_last_error();
  hv_db_close(db);
}

// Each fixture breaks what only the lists read; the open fails naming it.
TEST(KeysReadOnDemand, ADatabaseTheListsCannotReadFailsWhereItOpens) {
  const std::string keyNames =
      "CREATE TABLE HD_KeyNames (NameCountry TEXT NOT NULL, NameLang TEXT, NameText TEXT, NameOwn INTEGER)";
  const std::string marketTables =
      "CREATE TABLE HD_Sessions (SessionMarket TEXT);"
      "CREATE TABLE HD_SessionDays (DayMarket TEXT);"
      "CREATE TABLE HD_TzOffsets (TzMarket TEXT);";
  const struct {
    const char* what;
    std::vector<std::string> sql;
    hv_status status;
    const char* message;  // a part of it
  } cases[] = {
      {"a Country without its week column",
       {"ALTER TABLE Country DROP COLUMN CountryWorkDayShifr"}, HV_E_STORE, "CountryWorkDayShifr"},
      {"a first day of the week that is no number",
       {"UPDATE Country SET CountryFirstDayInWeek = 'monday' WHERE Sguid = 'AT'"}, HV_E_DATA,
       "CountryFirstDayInWeek"},
      {"key names without their language column",
       {"CREATE TABLE HD_KeyNames (NameCountry TEXT NOT NULL, NameText TEXT, NameOwn INTEGER)"},
       HV_E_STORE, "NameLang"},
      {"a key name whose main-language mark is no number",
       {keyNames, "INSERT INTO HD_KeyNames VALUES ('AT', 'de', 'Österreich', 'yes')"}, HV_E_DATA,
       "NameOwn"},
      {"markets without their time zone",
       {marketTables, "CREATE TABLE HD_Markets (MarketKey TEXT, MarketCountry TEXT)"}, HV_E_STORE,
       "MarketTimeZone"},
  };
  for (const auto& c : cases) {
    FixtureDb db("DE");
    db.Country("DE", "Germany", "root", 2, "1111100").Country("AT", "Austria", "root", 2, "1111100");
    for (const std::string& s : c.sql) db.Sql(s);
    hv_db* opened = nullptr;
    EXPECT_EQ(hv_db_open((db.Write() + "holidays.hdb").c_str(), nullptr, 0, &opened), c.status) << c.what;
    EXPECT_EQ(opened, nullptr) << c.what;
    EXPECT_NE(std::string(hv_last_error()).find(c.message), std::string::npos)
        << c.what << ": " << hv_last_error();
    hv_db_close(opened);
  }
}

}  // namespace
}  // namespace hvtest
