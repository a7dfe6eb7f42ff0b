// A company's layer over a key of another database, opened as a list: against the base's
// day-by-day model with the layer's days put over it, on random databases; a base missing
// from the list; a layer's days named by the layer, the base's by the base, in a joint
// calendar too; the list's keys, each once.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "hv_reference.h"
#include "hvcalendar/calendar.h"

namespace hvtest {
namespace {

constexpr int kFirst = 2014, kLast = 2031;

FixtureDb RandomBase(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  FixtureDb db("XX");
  db.Country("XX", "Exland", "root", 2, "1111100");
  if (pick(0, 1)) db.Coverage(pick(2016, 2020), pick(2022, 2028));
  int serial = 0;
  for (int i = pick(0, 10); i > 0; --i) {
    db.Holiday("h" + std::to_string(++serial), pick(1, 28), pick(1, 12), pick(2015, 2024), pick(2020, 2030));
  }
  for (int i = pick(0, 30); i > 0; --i) {
    db.Exception("x" + std::to_string(++serial), 25569.0 + HvDay(2016, 1, 1) + pick(0, 3650), pick(0, 1));
  }
  return db;
}

// The layer's days: day -> works (a day worked by the layer) or not (a day off).
std::map<int32_t, bool> RandomLayerDays(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::map<int32_t, bool> days;
  for (int i = pick(1, 40); i > 0; --i) days[HvDay(2017, 1, 1) + pick(0, 3000)] = pick(0, 2) == 0;
  return days;
}

std::string LayerDb(const std::map<int32_t, bool>& days, const std::string& base) {
  FixtureDb db("ACME");
  db.Country("ACME", "Acme", "root", 2, "1111111");
  int serial = 0;
  for (const auto& [d, works] : days) {
    const std::string id = "acme" + std::to_string(++serial);
    db.Exception(id, 25569.0 + d, works);
    db.Note(id, "en", works ? "Worked at Acme" : "Closed at Acme");
  }
  db.Sql("CREATE TABLE HD_Layers (LayerCountry TEXT NOT NULL, LayerBase TEXT NOT NULL)");
  db.Sql("INSERT INTO HD_Layers VALUES ('ACME', '" + base + "')");
  return db.Write() + "holidays.hdb";
}

TEST(Layers, TheLayersDaysOverTheBase) {
  std::mt19937 rng(20261225);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 8; ++round) {
    const FixtureDb base = RandomBase(rng);
    const std::map<int32_t, bool> layerDays = RandomLayerDays(rng);
    const std::string basePath = base.Write() + "holidays.hdb", layerPath = LayerDb(layerDays, "xx");
    const char* paths[] = {basePath.c_str(), layerPath.c_str()};
    hv_db* db = nullptr;
    ASSERT_EQ(hv_db_open_list(paths, 2, nullptr, 0, &db), HV_OK) << hv_last_error();
    hv_calendar* acme = nullptr;
    ASSERT_EQ(hv_calendar_open(db, "acme", nullptr, &acme), HV_OK) << hv_last_error();
    const bool week[7] = {true, true, true, true, true, false, false};
    const HvReference ref(base, "XX", week, kFirst, kLast);
    auto works = [&](int32_t d) {
      auto it = layerDays.find(d);
      return it != layerDays.end() ? it->second : ref.IsWorking(d);
    };
    for (int i = 0; i < 200; ++i) {
      const int32_t d = pick(HvDay(2015, 6, 1), HvDay(2030, 6, 1)), last = d + pick(-3, 900);
      const std::string at = "round " + std::to_string(round) + " day " + std::to_string(d);
      int32_t w = -1;
      ASSERT_GE(hv_is_working_day(acme, d, &w), HV_OK);
      EXPECT_EQ(w != 0, works(d)) << at;
      hv_counts c{};
      const hv_status status = hv_count(acme, d, last, &c);
      int64_t want = 0;
      for (int32_t x = d; x <= last; ++x) want += works(x);
      EXPECT_EQ(c.working_days, want) << at << " .. " << last;
      // The covered years are the base's.
      EXPECT_EQ(status, last < d || ref.Covered(d, last) ? hv_status{HV_OK} : hv_status{HV_OUTSIDE_DATA}) << at;
      const int n = pick(-30, 30);
      hv_day out = 0;
      ASSERT_GE(hv_add_working_days(acme, d, n, &out), HV_OK) << hv_last_error();
      int32_t walk = d;
      if (n == 0) {
        while (!works(walk)) ++walk;
      }
      for (int k = n; k != 0;) {
        walk += k > 0 ? 1 : -1;
        if (works(walk)) k += k > 0 ? -1 : 1;
      }
      EXPECT_EQ(out, walk) << at << " + " << n;
    }
    // A day of the layer is named by it, a day of the base's by the base.
    if (!layerDays.empty()) {
      const auto& [d, worked] = *layerDays.begin();
      hv_day_list* list = nullptr;
      ASSERT_GE(hv_all_days(acme, d, d, "en", &list), HV_OK);
      EXPECT_STREQ(list->days[0].name, worked ? "Worked at Acme" : "Closed at Acme");
      EXPECT_EQ(list->days[0].working, worked ? 1 : 0);
      hv_day_list_free(list);
    }
    hv_calendar_close(acme);
    hv_db_close(db);
  }
}

// Two keys in a base, XX and YY, both off on 1 January, and a layer ACME over XX with a
// day off of its own; the paths, base first.
struct BaseAndLayer {
  std::string base, layer;
};
BaseAndLayer JointFixture() {
  FixtureDb base("XX");
  base.Country("XX", "Exland", "root", 2, "1111100").Country("YY", "Whyland", "root", 2, "1111100");
  base.Holiday("xx-new-year", 1, 1, 2020, 2030).Note("xx-new-year", "en", "New Year");
  base.Holiday("xx-may", 1, 5, 2020, 2030).Note("xx-may", "en", "Labour Day");
  base.ForCountry("YY").Holiday("yy-new-year", 1, 1, 2020, 2030).Note("yy-new-year", "en", "Year One");
  base.Note("yy-new-year", "de", "Jahr Eins");
  return {base.Write() + "holidays.hdb", LayerDb({{HvDay(2024, 12, 24), false}}, "XX")};
}

TEST(Layers, AJointCalendarOfALayerNamesEachMembersDays) {
  const BaseAndLayer paths = JointFixture();
  const char* list[] = {paths.base.c_str(), paths.layer.c_str()};
  hv_db* db = nullptr;
  ASSERT_EQ(hv_db_open_list(list, 2, nullptr, 0, &db), HV_OK) << hv_last_error();
  struct Case {
    const char* key;
    int32_t day;
    const char* name;
    const char* rows;
  };
  const Case cases[] = {
      {"ACME+YY", HvDay(2024, 1, 1), "New Year; Year One", "xx-new-year+yy-new-year"},
      {"YY+ACME", HvDay(2024, 1, 1), "Year One; New Year", "yy-new-year+xx-new-year"},
      {"ACME+YY", HvDay(2024, 5, 1), "Labour Day", "xx-may"},
      {"YY+ACME", HvDay(2024, 12, 24), "Closed at Acme", "acme1"},
      {"ACME+XX", HvDay(2024, 12, 24), "Closed at Acme", "acme1"},
      {"ACME+XX", HvDay(2024, 1, 1), "New Year", "xx-new-year+xx-new-year"},
      {"ACME+YY", HvDay(2024, 1, 2), "", ""},
  };
  for (const Case& c : cases) {
    hv_calendar* cal = nullptr;
    ASSERT_EQ(hv_calendar_open(db, c.key, nullptr, &cal), HV_OK) << hv_last_error();
    hv_day_list* days = nullptr;
    ASSERT_GE(hv_all_days(cal, c.day, c.day, "en", &days), HV_OK) << hv_last_error();
    ASSERT_EQ(days->count, 1u);
    EXPECT_STREQ(days->days[0].name, c.name) << c.key << " " << c.day;
    EXPECT_STREQ(days->days[0].row_key, c.rows) << c.key << " " << c.day;
    EXPECT_EQ(days->days[0].working, c.name[0] ? 0 : 1) << c.key << " " << c.day;
    hv_day_list_free(days);
    hv_calendar_close(cal);
  }
  // A language only one member has: each member falls back on its own.
  hv_calendar* cal = nullptr;
  ASSERT_EQ(hv_calendar_open(db, "ACME+YY", nullptr, &cal), HV_OK) << hv_last_error();
  hv_day_list* days = nullptr;
  ASSERT_GE(hv_special_days(cal, HvDay(2024, 1, 1), HvDay(2024, 1, 1), "de", &days), HV_OK);
  ASSERT_EQ(days->count, 1u);
  EXPECT_STREQ(days->days[0].name, "New Year; Jahr Eins");
  hv_day_list_free(days);
  hv_calendar_close(cal);
  hv_db_close(db);
}

TEST(Layers, AListHoldsEveryKeyOfItsDatabasesOnce) {
  const BaseAndLayer paths = JointFixture();
  // A second layer that keeps the name of its base: XX over XX, listed as the layer's.
  FixtureDb same("XX");
  same.Country("XX", "Exland of Acme", "root", 2, "1111100");
  same.Exception("own", 25569.0 + HvDay(2024, 12, 31), false);
  same.Note("own", "fr", "Ferme");
  same.Sql("CREATE TABLE HD_Layers (LayerCountry TEXT NOT NULL, LayerBase TEXT NOT NULL)");
  same.Sql("INSERT INTO HD_Layers VALUES ('XX', 'XX')");
  const std::string samePath = same.Write() + "holidays.hdb";
  const char* list[] = {paths.base.c_str(), paths.layer.c_str(), samePath.c_str()};
  hv_db* db = nullptr;
  ASSERT_EQ(hv_db_open_list(list, 3, nullptr, 0, &db), HV_OK) << hv_last_error();
  size_t n = 0;
  ASSERT_EQ(hv_db_key_count(db, &n), HV_OK);
  std::vector<std::string> keys, names;
  for (size_t i = 0; i < n; ++i) {
    hv_key_info k{};
    ASSERT_EQ(hv_db_key_at(db, i, &k), HV_OK);
    keys.push_back(k.key);
    names.push_back(k.name);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"ACME", "XX", "YY"}));
  EXPECT_EQ(names, (std::vector<std::string>{"Acme", "Exland of Acme", "Whyland"}));
  hv_key_info past{};
  EXPECT_EQ(hv_db_key_at(db, n, &past), HV_E_ARGUMENT);
  // Every key listed opens, and answers as the list does.
  for (const std::string& key : keys) {
    hv_calendar* cal = nullptr;
    EXPECT_EQ(hv_calendar_open(db, key.c_str(), nullptr, &cal), HV_OK) << key << ": " << hv_last_error();
    hv_calendar_close(cal);
  }
  std::vector<std::string> langs;
  ASSERT_EQ(hv_db_language_count(db, &n), HV_OK);
  for (size_t i = 0; i < n; ++i) {
    const char* code = nullptr;
    ASSERT_EQ(hv_db_language_at(db, i, &code), HV_OK);
    langs.push_back(code);
  }
  EXPECT_EQ(langs, (std::vector<std::string>{"de", "en", "fr"}));
  hv_db_close(db);
}

TEST(Layers, ABaseMissingFromTheListIsNamed) {
  const std::string layer = LayerDb({{HvDay(2024, 12, 24), false}}, "DE-BY");
  FixtureDb other("XX");
  other.Country("XX", "Exland", "root", 2, "1111100").Holiday("h1", 1, 1, 2020, 2030);
  const std::string otherPath = other.Write() + "holidays.hdb";
  for (const std::vector<const char*>& paths :
       {std::vector<const char*>{layer.c_str()}, std::vector<const char*>{otherPath.c_str(), layer.c_str()},
        std::vector<const char*>{layer.c_str(), otherPath.c_str()}}) {
    hv_db* db = nullptr;
    ASSERT_EQ(hv_db_open_list(paths.data(), paths.size(), nullptr, 0, &db), HV_OK);
    hv_calendar* cal = nullptr;
    EXPECT_EQ(hv_calendar_open(db, "ACME", nullptr, &cal), HV_E_NOT_FOUND);
    const std::string message = hv_last_error();
    EXPECT_NE(message.find("the layer ACME of "), std::string::npos) << message;
    EXPECT_NE(message.find("is over the key DE-BY, which no database before it in the list holds"),
              std::string::npos) << message;
    EXPECT_EQ(cal, nullptr);
    // The other keys of the list still open.
    if (paths.size() == 2) {
      ASSERT_EQ(hv_calendar_open(db, "xx", nullptr, &cal), HV_OK) << hv_last_error();
      hv_calendar_close(cal);
    }
    hv_db_close(db);
  }
  hv_db* db = nullptr;
  const char* missing[] = {layer.c_str(), "/nonexistent/holidays.hdb"};
  EXPECT_EQ(hv_db_open_list(missing, 2, nullptr, 0, &db), HV_E_NOT_FOUND);
  EXPECT_EQ(hv_db_open_list(missing, 0, nullptr, 0, &db), HV_E_ARGUMENT);
}

}  // namespace
}  // namespace hvtest
