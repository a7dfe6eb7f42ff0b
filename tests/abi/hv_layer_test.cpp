// A company's layer over a key of another database, opened as a list: against the base's
// day-by-day model with the layer's days put over it, on random databases; a base missing
// from the list; a layer's days named by the layer, the base's by the base.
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
