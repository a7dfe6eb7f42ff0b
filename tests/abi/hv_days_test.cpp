// The day lists and norms of the hv_* interface: names with their fallback, kinds, and a
// fixture with a shortened and a part-day day.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fixture_db.h"
#include "hv_reference.h"
#include "hvcalendar/calendar.h"

namespace hvtest {
namespace {

struct Opened {
  hv_db* db = nullptr;
  hv_calendar* cal = nullptr;
  Opened(const std::string& path, const char* key) {
    EXPECT_EQ(hv_db_open(path.c_str(), nullptr, 0, &db), HV_OK) << hv_last_error();
    if (db) {
      EXPECT_EQ(hv_calendar_open(db, key, nullptr, &cal), HV_OK) << hv_last_error();
    }
  }
  ~Opened() {
    hv_calendar_close(cal);
    hv_db_close(db);
  }
};

// day -> name of the special days of [first, last] in lang.
std::map<hv_day, std::string> Names(hv_calendar* cal, hv_day first, hv_day last, const char* lang) {
  hv_day_list* list = nullptr;
  std::map<hv_day, std::string> names;
  EXPECT_EQ(hv_special_days(cal, first, last, lang, &list), HV_OK) << hv_last_error();
  if (!list) return names;
  for (size_t i = 0; i < list->count; ++i) names[list->days[i].day] = list->days[i].name;
  hv_day_list_free(list);
  return names;
}

// The asked language, then the country's own (the one most names are in besides English),
// then English, then the row's key.
TEST(HvDayNames, FallBackFromTheAskedLanguage) {
  FixtureDb db("ZZ");
  db.Country("ZZ", "Zedland", "root", 2, "1111100");
  db.Holiday("h-all", 1, 3, 2024, 2024).Note("h-all", "ru", "Р-все").Note("h-all", "en", "E-all")
      .Note("h-all", "de", "D-alle");
  db.Holiday("h-own", 4, 3, 2024, 2024).Note("h-own", "ru", "Р-свой").Note("h-own", "en", "E-own");
  db.Holiday("h-en", 5, 3, 2024, 2024).Note("h-en", "en", "E-only");
  db.Holiday("h-none", 6, 3, 2024, 2024);
  db.Holiday("h-ru", 7, 3, 2024, 2024).Note("h-ru", "ru", "Р-только");
  Opened z(db.Write() + "holidays.hdb", "ZZ");
  const hv_day first = HvDay(2024, 3, 1), last = HvDay(2024, 3, 31);

  auto de = Names(z.cal, first, last, "de");
  EXPECT_EQ(de[HvDay(2024, 3, 1)], "D-alle");
  EXPECT_EQ(de[HvDay(2024, 3, 4)], "Р-свой");
  EXPECT_EQ(de[HvDay(2024, 3, 5)], "E-only");
  EXPECT_EQ(de[HvDay(2024, 3, 6)], "h-none");
  EXPECT_EQ(de[HvDay(2024, 3, 7)], "Р-только");

  for (const char* english : {"", "en"}) {
    auto en = Names(z.cal, first, last, english);
    EXPECT_EQ(en[HvDay(2024, 3, 1)], "E-all") << english;
    EXPECT_EQ(en[HvDay(2024, 3, 7)], "Р-только") << english;
  }
  auto xx = Names(z.cal, first, last, "xx");
  EXPECT_EQ(xx[HvDay(2024, 3, 1)], "Р-все");
  EXPECT_EQ(xx.size(), 5u);
}

// A language with a region falls back to its base one before the key's own; the key's own
// language is the one the database names (HD_KeyNames), not the one most names are in.
TEST(HvDayNames, BaseLanguageThenTheKeysOwnAsTheDatabaseNamesIt) {
  FixtureDb db("ZZ");
  db.Country("ZZ", "Zedland", "root", 2, "1111100");
  db.Holiday("h-all", 1, 3, 2024, 2024).Note("h-all", "da", "Da-alle").Note("h-all", "pl", "Pl-all")
      .Note("h-all", "fr", "Fr-tous").Note("h-all", "en", "E-all");
  db.Holiday("h-two", 4, 3, 2024, 2024).Note("h-two", "da", "Da-to").Note("h-two", "pl", "Pl-dwa");
  db.Holiday("h-en", 5, 3, 2024, 2024).Note("h-en", "da", "Da-en").Note("h-en", "en", "E-only");
  db.Sql("CREATE TABLE HD_KeyNames (NameCountry TEXT NOT NULL, NameLang TEXT, NameText TEXT, NameOwn INTEGER)")
      .Sql("INSERT INTO HD_KeyNames VALUES ('ZZ', 'pl', 'Zedlandia', 1), ('ZZ', 'en', 'Zedland', 0)");
  Opened z(db.Write() + "holidays.hdb", "ZZ");
  const hv_day first = HvDay(2024, 3, 1), last = HvDay(2024, 3, 31);
  const struct {
    const char* lang;
    const char* all;
    const char* two;
    const char* en;
  } cases[] = {
      {"fr-FR", "Fr-tous", "Pl-dwa", "E-only"},  // fr, then the key's own, then English
      {"fr_CA", "Fr-tous", "Pl-dwa", "E-only"},
      {"xx", "Pl-all", "Pl-dwa", "E-only"},      // never Danish, though most names are
      {"da", "Da-alle", "Da-to", "Da-en"},
      {"pl-PL", "Pl-all", "Pl-dwa", "E-only"},
  };
  for (const auto& c : cases) {
    auto names = Names(z.cal, first, last, c.lang);
    EXPECT_EQ(names[HvDay(2024, 3, 1)], c.all) << c.lang;
    EXPECT_EQ(names[HvDay(2024, 3, 4)], c.two) << c.lang;
    EXPECT_EQ(names[HvDay(2024, 3, 5)], c.en) << c.lang;
  }
}

TEST(HvDayNames, KindsAndRowKeys) {
  FixtureDb db("ZZ");
  db.Country("ZZ", "Zedland", "root", 2, "1111100");
  db.Holiday("newyear", 1, 1, 2024, 2024).Note("newyear", "en", "New Year");
  db.Exception("work-sat", 25569.0 + HvDay(2024, 1, 6), true).Note("work-sat", "en", "Worked");
  db.Exception("off-tue", 25569.0 + HvDay(2024, 1, 9), false).Note("off-tue", "en", "Bridge");
  Opened z(db.Write() + "holidays.hdb", "ZZ");
  hv_day_list* list = nullptr;
  ASSERT_EQ(hv_all_days(z.cal, HvDay(2024, 1, 1), HvDay(2024, 1, 10), "en", &list), HV_OK);
  ASSERT_EQ(list->count, 10u);
  struct Want {
    int day;
    hv_day_kind kind;
    int working;
    const char* name;
    const char* rowKey;
  };
  for (const Want& w : {Want{1, HV_KIND_HOLIDAY, 0, "New Year", "newyear"},
                        Want{2, HV_KIND_WORKING, 1, "", ""},
                        Want{6, HV_KIND_TRANSFERRED_WORK, 1, "Worked", "work-sat"},
                        Want{7, HV_KIND_WEEKEND, 0, "", ""},
                        Want{9, HV_KIND_TRANSFERRED_OFF, 0, "Bridge", "off-tue"}}) {
    const hv_day_info& d = list->days[w.day - 1];
    EXPECT_EQ(d.day, HvDay(2024, 1, w.day));
    EXPECT_EQ(d.kind, w.kind) << w.day;
    EXPECT_EQ(d.working, w.working) << w.day;
    EXPECT_STREQ(d.name, w.name) << w.day;
    EXPECT_STREQ(d.row_key, w.rowKey) << w.day;
  }
  hv_day_list_free(list);
  hv_counts c{};
  ASSERT_EQ(hv_count(z.cal, HvDay(2024, 1, 1), HvDay(2024, 1, 10), &c), HV_OK);
  EXPECT_EQ(c.working_days, 7);  // 2 to 5, the worked Saturday, 8 and 10
  EXPECT_EQ(c.holidays, 2);      // the 1st and the 9th: days the week works that are off
}

// The built fixture: RU with a five-day week, no holidays, 2024-02-22 one hour shorter
// and 2024-12-27 half a day off.
TEST(HvShortDays, NormsLessTheCuts) {
  Opened ru(HV_FIXTURE_DBS "/short_days/holidays.hdb", "RU");
  hv_calendar_info info{};
  ASSERT_EQ(hv_calendar_info_get(ru.cal, &info), HV_OK);
  EXPECT_EQ(info.has_short_days, 1);
  EXPECT_EQ(info.first_year, 2013);
  EXPECT_EQ(info.last_year, 2040);
  struct Case {
    hv_day first, last;
    double weekHours, hours;
    int64_t working, shortened;
  };
  const hv_day y0 = HvDay(2024, 1, 1), y1 = HvDay(2024, 12, 31);
  for (const Case& t : {Case{y0, y1, 40, 262 * 8 - 1 - 4, 262, 1},
                        Case{y0, y1, 36, 262 * 7.2 - 1 - 3.6, 262, 1},
                        Case{y0, y1, 24, 262 * 4.8 - 1 - 2.4, 262, 1},
                        Case{HvDay(2024, 2, 1), HvDay(2024, 2, 29), 40, 21 * 8 - 1, 21, 1},
                        Case{HvDay(2024, 12, 1), HvDay(2024, 12, 31), 40, 22 * 8 - 4, 22, 0},
                        Case{HvDay(2024, 3, 1), HvDay(2024, 3, 31), 40, 21 * 8, 21, 0}}) {
    hv_norm n{};
    ASSERT_EQ(hv_norm_get(ru.cal, t.first, t.last, t.weekHours, &n), HV_OK) << hv_last_error();
    EXPECT_NEAR(n.hours, t.hours, 1e-9) << t.first << " at " << t.weekHours;
    EXPECT_EQ(n.working_days, t.working);
    EXPECT_EQ(n.shortened_days, t.shortened);
    EXPECT_EQ(n.without_short_days, 0);
  }

  hv_day_list* list = nullptr;
  ASSERT_EQ(hv_special_days(ru.cal, y0, y1, "ru", &list), HV_OK);
  ASSERT_EQ(list->count, 2u);
  const hv_day_info& s = list->days[0];
  EXPECT_EQ(s.day, HvDay(2024, 2, 22));
  EXPECT_EQ(s.kind, HV_KIND_WORKING);
  EXPECT_EQ(s.shortened, 1);
  EXPECT_EQ(s.hours_cut, 1.0);
  EXPECT_STREQ(s.name, "Предпраздничный день");
  const hv_day_info& p = list->days[1];
  EXPECT_EQ(p.day, HvDay(2024, 12, 27));
  EXPECT_EQ(p.shortened, 0);
  EXPECT_EQ(p.part_day, 0.5);
  EXPECT_EQ(p.working, 1);
  hv_day_list_free(list);
}

// A database without the table of short days gives norms by whole days, and says so.
TEST(HvShortDays, WithoutTheTable) {
  FixtureDb db("ZZ");
  db.Country("ZZ", "Zedland", "root", 2, "1111100").Holiday("h", 1, 5, 2024, 2024);
  Opened z(db.Write() + "holidays.hdb", "ZZ");
  hv_norm n{};
  ASSERT_EQ(hv_norm_get(z.cal, HvDay(2024, 5, 1), HvDay(2024, 5, 31), 40, &n), HV_OK);
  EXPECT_EQ(n.working_days, 22);
  EXPECT_EQ(n.hours, 22 * 8);
  EXPECT_EQ(n.without_short_days, 1);
}

}  // namespace
}  // namespace hvtest
