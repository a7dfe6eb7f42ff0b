// hvcal db diff: two databases built from a source and from the same source with one
// change report exactly that change; and, on random changes, the days it reports are the
// days on which the library's day-by-day answers of the two databases differ.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "cli_common.h"
#include "db_diff.h"
#include "db_diff_print.h"
#include "db_io.h"
#include "db_test_support.h"
#include "hvcalendar/calendar.hpp"
#include "source_io.h"
#include "source_validate.h"

namespace hvcal::db {
namespace {

const std::vector<std::string> kGoodSources{HV_FIXTURES "/db/good", HV_FIXTURES "/db/good-world"};

Source GoodSource() {
  Problems problems;
  Source source = ReadSources(kGoodSources, problems);
  EXPECT_TRUE(problems.empty());
  return source;
}

Region& RegionOf(Source& source, const std::string& key) {
  for (Region& r : source.regions) {
    if (r.key == key) return r;
  }
  throw std::logic_error("no region " + key);
}

// Validates `source` and builds it at `file`; the problems when it is not sound.
std::string Build(const Source& source, const std::string& file) {
  Problems problems;
  Source copy = source;
  ValidateSource(copy, problems);
  std::string text;
  for (const auto& p : problems) text += p.at + ": " + p.what + "\n";
  if (text.empty()) WriteDatabase(source, file, "");
  return text;
}

std::string Table(const DbDiff& diff) {
  std::ostringstream out;
  PrintDiffTable(out, diff);
  return out.str();
}

HolidayRow Holiday(const std::string& id, int day, int month, int from, int to,
                   const std::string& name = "") {
  HolidayRow h;
  h.at = "test";
  h.id = id;
  h.day = day;
  h.month = month;
  h.from = from;
  h.to = to;
  h.type = "1";
  h.name = name;
  return h;
}

// TDateTime of a civil day: days since 1899-12-30.
double DateTime(int y, int m, int d) {
  hv_day day = 0, epoch = 0;
  hv_day_from_ymd(y, m, d, &day);
  hv_day_from_ymd(1899, 12, 30, &epoch);
  return day - epoch;
}

TEST(DbDiff, ReportsExactlyTheChangeMadeAndNothingForTheSameData) {
  struct Case {
    const char* title;
    std::function<void(Source&)> change;
    std::string table;  // of 2024
  };
  const Case cases[] = {
      {"the same source", [](Source&) {}, ""},
      {"a holiday added, a name changed",
       [](Source& s) {
         Region& ru = RegionOf(s, "RU");
         ru.holidays.push_back(Holiday("ru-mar8", 8, 3, 2024, 2024, "mar8"));
         ru.names.push_back({"test", "mar8", "en", "Women's Day"});
         for (NameRow& n : ru.names) {
           if (n.name == "feb23" && n.lang == "ru") n.text = "День защитника Отечества";
         }
       },
       "RU  Russia\n"
       "  2024-02-23 Fri  holiday  \"Defender of the Fatherland Day\"\n"
       "      ru: \"День защитника Отечества, выходной\" -> \"День защитника Отечества\"\n"
       "  2024-03-08 Fri  working -> holiday  \"Women's Day\"\n"},
      {"a holiday on a Saturday",
       [](Source& s) { RegionOf(s, "RU").holidays.push_back(Holiday("ru-sat", 9, 3, 2024, 2024)); },
       "RU  Russia\n  2024-03-09 Sat  weekend -> holiday  \"ru-sat\"\n"},
      {"a holiday ended a year earlier",
       [](Source& s) {
         for (HolidayRow& h : RegionOf(s, "RU").holidays) {
           if (h.id == "ru-may1") h.to = 2023;
         }
       },
       "RU  Russia\n  2024-05-01 Wed  holiday -> working  \"ru-may1\"\n"},
      {"a worked Saturday dropped",
       [](Source& s) {
         auto& x = RegionOf(s, "RU").exceptions;
         std::erase_if(x, [](const ExceptionRow& e) { return e.id == "ru-2024-04-27"; });
       },
       "RU  Russia\n  2024-04-27 Sat  transferred_work -> weekend  \"ru-2024-04-27\"\n"},
      {"a shortened day",
       [](Source& s) {
         ShortDayRow d;
         d.at = "test";
         d.id = "ru-short";
         d.date = DateTime(2024, 2, 22);
         d.hours = 1;
         RegionOf(s, "RU").shortDays.push_back(d);
       },
       "RU  Russia\n  2024-02-22 Thu  working -> working, shortened by 1 h  \"ru-short\"\n"},
      {"a key's name, first day and week",
       [](Source& s) {
         CountryRow& de = RegionOf(s, "DE").country;
         de.name = "Germany";
         de.firstDay = 2;
         de.week = "1111100";
       },
       "DE  Germany\n"
       "  name: \"Deutschland\" -> \"Germany\"\n"
       "  first day of week: Sunday -> Monday\n"
       "  week (Monday first): 1111110 -> 1111100\n"},
      {"years of data set",
       [](Source& s) {
         Region& de = RegionOf(s, "DE");
         de.hasCoverage = true;
         de.coverage = {"test", 2020, 2030, 2029};
       },
       "DE  Deutschland\n"
       "  years of data: 1990 to 9999 -> 2020 to 2030\n"
       "  provisional from: (none) -> 2029\n"},
      {"a week by date",
       [](Source& s) {
         RegionOf(s, "DE").weeks.push_back({"test", DateTime(2024, 1, 1), DateTime(2024, 6, 30), "1111100"});
       },
       "DE  Deutschland\n"
       "  weeks by date: (none) -> 2024-01-01..2024-06-30 1111100\n"},
      {"a key removed, a key added",
       [](Source& s) {
         std::erase_if(s.regions, [](const Region& r) { return r.key == "RU-MOW"; });
         Region xx = RegionOf(s, "DE-BREMERHAVEN");
         xx.key = "XX";
         xx.country.key = "XX";
         xx.country.parent = "root";
         xx.country.name = "Xland";
         s.regions.push_back(xx);
       },
       "RU-MOW  Moscow: removed\nXX  Xland: added, no years of data\n"},
  };
  hvtest::TempDir dir;
  const std::string before = dir / "before.hdb", after = dir / "after.hdb";
  ASSERT_EQ(Build(GoodSource(), before), "");
  for (const Case& c : cases) {
    Source source = GoodSource();
    c.change(source);
    ASSERT_EQ(Build(source, after), "") << c.title;
    DiffRequest request{before, after, "", {}, 2024, 2024, {}};
    const DbDiff diff = DiffDatabases(request);
    EXPECT_EQ(Table(diff), c.table) << c.title;
    EXPECT_EQ(diff.empty(), c.table.empty()) << c.title;
  }
}

TEST(DbDiff, JsonGivesBothSidesOfADayByCanonicalNames) {
  hvtest::TempDir dir;
  Source source = GoodSource();
  ASSERT_EQ(Build(source, dir / "before.hdb"), "");
  Region& ru = RegionOf(source, "RU");
  ru.holidays.push_back(Holiday("ru-mar8", 8, 3, 2024, 2024, "mar8"));
  ru.names.push_back({"test", "mar8", "ru", "Международный женский день"});
  ASSERT_EQ(Build(source, dir / "after.hdb"), "");
  DiffRequest request{dir / "before.hdb", dir / "after.hdb", "", {"ru"}, 2020, 2030, {"ru"}};
  const nlohmann::ordered_json json = DiffJson(DiffDatabases(request), request);
  const auto want = nlohmann::ordered_json::parse(R"({
    "old": ")" + request.oldFile + R"(", "new": ")" + request.newFile + R"(",
    "keys": [{"key": "RU", "change": "changed",
      "old": {"name": "Russia", "parent": "", "first_day_of_week": "Monday", "week": "1111100",
              "first_year": 1992, "last_year": 9999, "provisional_from": null, "weeks": ""},
      "new": {"name": "Russia", "parent": "", "first_day_of_week": "Monday", "week": "1111100",
              "first_year": 1992, "last_year": 9999, "provisional_from": null, "weeks": ""},
      "fields": [],
      "days": [{"date": "2024-03-08", "weekday": "Fri",
        "old": {"kind": "working", "working": true, "shortened": false, "hours_cut": 0.0,
                "part_day": 0.0, "name": ""},
        "new": {"kind": "holiday", "working": false, "shortened": false, "hours_cut": 0.0,
                "part_day": 0.0, "name": "Международный женский день"},
        "names": {"ru": {"old": null, "new": "Международный женский день"}}}]}]})");
  EXPECT_EQ(json, want) << json.dump(2);
}

TEST(DbDiff, AKeyOfNeitherDatabaseIsAUsageErrorAndAnUnreadableFileNamesItself) {
  hvtest::TempDir dir;
  ASSERT_EQ(Build(GoodSource(), dir / "a.hdb"), "");
  EXPECT_THROW(DiffDatabases({dir / "a.hdb", dir / "a.hdb", "", {"ru", "QQ"}, 0, 0, {}}),
               cli::UsageError);
  std::ofstream(dir / "text.hdb") << "not a database";
  try {
    DiffDatabases({dir / "a.hdb", dir / "text.hdb", "", {}, 0, 0, {}});
    ADD_FAILURE() << "a text file was compared";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("text.hdb"), std::string::npos) << e.what();
  }
}

// The reference: every day of the years, as each database's full day list gives it.
std::set<hv_day> DaysWhoseStatusDiffers(const std::string& a, const std::string& b,
                                        const std::string& key, int from, int to) {
  using namespace std::chrono;
  hvcalendar::Database da(a), db(b);
  hvcalendar::Calendar ca(da, key), cb(db, key);
  const sys_days first{year{from} / January / 1}, last{year{to} / December / 31};
  const hvcalendar::DayList x = ca.AllDays(first, last), y = cb.AllDays(first, last);
  std::set<hv_day> days;
  for (size_t i = 0; i < x.size(); ++i) {
    const hvcalendar::DayInfo &p = x[i], &q = y[i];
    if (p.kind != q.kind || p.working != q.working || p.shortened != q.shortened ||
        p.hours_cut != q.hours_cut || p.part_day != q.part_day) {
      days.insert(hvcalendar::DayNumber(p.day));
    }
  }
  return days;
}

TEST(DbDiff, TheChangedDaysAreThoseOnWhichTheLibrarysAnswersDiffer) {
  std::mt19937 random(20240229);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  hvtest::TempDir dir;
  const std::string before = dir / "before.hdb", after = dir / "after.hdb";
  for (int round = 0; round < 40; ++round) {
    // Both databases random variations of the source over 2023 to 2025.
    Source sides[2] = {GoodSource(), GoodSource()};
    for (Source& s : sides) {
      Region& ru = RegionOf(s, "RU");
      for (int i = pick(0, 6); i > 0; --i) {
        int y = pick(2023, 2025), kind = pick(0, 3), m = pick(1, 12), d = pick(1, 28);
        std::string id = "r" + std::to_string(i) + "-" + std::to_string(kind);
        if (kind == 0) {
          ru.holidays.push_back(Holiday(id, d, m, y, pick(y, 2025)));
          if (pick(0, 1)) ru.holidays.back().type = "0";
        } else if (kind == 3) {
          ShortDayRow s;
          s.at = "test";
          s.id = id;
          s.date = DateTime(y, m, d);
          s.partDay = pick(0, 1);
          (s.partDay ? s.fraction : s.hours) = s.partDay ? 0.5 : pick(1, 2);
          ru.shortDays.push_back(s);
        } else {
          ExceptionRow e;
          e.at = "test";
          e.id = id;
          e.date = DateTime(y, m, d);
          e.work = kind == 1;
          ru.exceptions.push_back(e);
        }
      }
      if (pick(0, 3) == 0) ru.exceptions.clear();
    }
    if (!Build(sides[0], before).empty() || !Build(sides[1], after).empty()) continue;
    DiffRequest request{before, after, "", {"RU"}, 2023, 2025, {}};
    std::set<hv_day> reported;
    for (const KeyDiff& k : DiffDatabases(request).keys) {
      for (const DayChange& d : k.days) {
        if (!d.before.SameStatus(d.after)) reported.insert(d.day);
      }
    }
    EXPECT_EQ(reported, DaysWhoseStatusDiffers(before, after, "RU", 2023, 2025)) << "round " << round;
  }
}

}  // namespace
}  // namespace hvcal::db
