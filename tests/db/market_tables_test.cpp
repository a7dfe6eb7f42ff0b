// A market's tables through hvcal db: hours that follow another zone's clock built into
// rows by date, a day that opens late and closes early as the library answers it, db check
// on a built database that one change has spoilt, and db diff on changed hours.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "db_diff.h"
#include "db_diff_print.h"
#include "db_io.h"
#include "db_test_support.h"
#include "hvcalendar/calendar.hpp"
#include "market_validate.h"
#include "source_io.h"
#include "source_validate.h"

namespace hvcal::db {
namespace {

void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// XTST: New York's zone, 09:30-16:00 with a lunch, a late open, an early close and a day
// with both; BTST: Sao Paulo's zone, closing at 17:00 while New York keeps summer time and
// at 18:00 in its winter. `hours` replaces XTST's hours.
std::string MarketSource(const hvtest::TempDir& dir, const std::string& name,
                         const std::string& hours = ",,12345,09:30,16:00,12:00,13:00,provisional\n") {
  const std::string src = dir / name;
  for (const char* key : {"XTST", "BTST"}) {
    Write(src + "/" + key + "/country.csv",
          std::string("key,parent,name,first_day,week\n") + key + ",market,Test exchange,mon,1111100\n");
    Write(src + "/" + key + "/coverage.csv", "first,last,provisional_from\n2023,2026,\n");
  }
  Write(src + "/XTST/market.csv", "country,time_zone\nUS,America/New_York\n");
  Write(src + "/XTST/sessions.csv", "from,to,weekdays,open,close,break_start,break_end,source\n" + hours);
  Write(src + "/XTST/session_days.csv",
        "date,kind,time,name\n2024-01-02,late-open,10:30,\n2024-07-03,early-close,13:00,\n"
        "2024-12-24,late-open,10:00,\n2024-12-24,early-close,12:00,\n");
  Write(src + "/BTST/market.csv", "country,time_zone\nBR,America/Sao_Paulo\n");
  Write(src + "/BTST/sessions.csv",
        "from,to,weekdays,open,close,break_start,break_end,source,when\n"
        ",,12345,10:00,17:00,,,provisional,America/New_York dst\n"
        ",,12345,10:00,18:00,,,provisional,America/New_York standard\n");
  return src;
}

std::string Built(const hvtest::TempDir& dir, const std::string& name, const std::string& hours = "") {
  Problems problems;
  Source source = hours.empty() ? ReadSources({MarketSource(dir, name)}, problems)
                                : ReadSources({MarketSource(dir, name, hours)}, problems);
  ValidateSource(source, problems);
  std::string text;
  for (const auto& p : problems) text += p.at + ": " + p.what + "\n";
  EXPECT_EQ(text, "");
  const std::string file = dir / (name + ".hdb");
  WriteDatabase(source, file, "");
  return file;
}

Problems Check(const std::string& file) {
  Problems problems;
  Source source = ReadDatabase(file, "", problems);
  ValidateSource(source, problems);
  ValidateTzOffsets(source, problems);
  return problems;
}

int64_t Utc(int y, int m, int d, int h, int mi) {
  hv_day day = 0;
  hv_day_from_ymd(y, m, d, &day);
  return static_cast<int64_t>(day) * 86400 + h * 3600 + mi * 60;
}

TEST(MarketTables, HoursOfAnotherZonesSeasonAndDaysWithOtherHours) {
  hvtest::TempDir dir;
  const std::string file = Built(dir, "src");
  hvcalendar::Database db(file);
  // B3's close follows New York's clock: 17:00 (20:00 UTC) on the Monday after New York
  // springs forward, 18:00 (21:00 UTC) on the Friday before; and back in November.
  const hvcalendar::Calendar b3(db, "BTST");
  const struct {
    int m, d;
    int64_t close;
  } b3Days[] = {{3, 8, Utc(2024, 3, 8, 21, 0)}, {3, 11, Utc(2024, 3, 11, 20, 0)},
                {11, 1, Utc(2024, 11, 1, 20, 0)}, {11, 4, Utc(2024, 11, 4, 21, 0)}};
  for (const auto& c : b3Days) {
    const hvcalendar::Session s = b3.SessionOf(hvcalendar::Day{std::chrono::year{2024} / c.m / c.d});
    EXPECT_EQ(s.close.time_since_epoch().count(), c.close) << c.m << "-" << c.d;
  }
  hvtest::OpenDb rows(file);
  EXPECT_EQ(rows("SELECT count(*) > 8 FROM HD_Sessions WHERE SessionMarket = 'BTST'"), (hvtest::Rows{{"1"}}));
  // A late open, and a day that opens late and closes early: 10:00-12:00, no lunch.
  const hvcalendar::Calendar x(db, "XTST");
  const hvcalendar::Session late = x.SessionOf(hvcalendar::Day{std::chrono::year{2024} / 1 / 2});
  EXPECT_TRUE(late.late_open && !late.early_close && late.has_break);
  EXPECT_EQ(late.open.time_since_epoch().count(), Utc(2024, 1, 2, 15, 30));
  const hvcalendar::Session both = x.SessionOf(hvcalendar::Day{std::chrono::year{2024} / 12 / 24});
  EXPECT_TRUE(both.late_open && both.early_close && !both.has_break);
  EXPECT_EQ(both.open.time_since_epoch().count(), Utc(2024, 12, 24, 15, 0));
  EXPECT_EQ(both.close.time_since_epoch().count(), Utc(2024, 12, 24, 17, 0));
  EXPECT_EQ(x.TradingTime(hvcalendar::Instant{std::chrono::seconds{Utc(2024, 12, 24, 0, 0)}},
                          hvcalendar::Instant{std::chrono::seconds{Utc(2024, 12, 25, 0, 0)}}).count(), 2 * 3600);
}

// Hours in the gap of New York's spring-forward night (02:00-03:00 on 10 March 2024 does
// not exist): 02:30 is read with the offset before the gap (07:30 UTC, 03:30 EDT), so the
// session of that Sunday is an hour shorter than its clock times say; the week around it
// keeps its hours in local time.
TEST(MarketTables, ASessionThatOpensInTheClocksGap) {
  hvtest::TempDir dir;
  const std::string src = dir / "gap";
  Write(src + "/XGAP/country.csv", "key,parent,name,first_day,week\nXGAP,market,Gap exchange,mon,1111111\n");
  Write(src + "/XGAP/coverage.csv", "first,last,provisional_from\n2024,2024,\n");
  Write(src + "/XGAP/market.csv", "country,time_zone\nUS,America/New_York\n");
  Write(src + "/XGAP/sessions.csv",
        "from,to,weekdays,open,close,break_start,break_end,source\n,,1234567,02:30,10:00,,,provisional\n");
  Problems problems;
  Source source = ReadSources({src}, problems);
  ValidateSource(source, problems);
  ASSERT_TRUE(problems.empty());
  const std::string file = dir / "gap.hdb";
  WriteDatabase(source, file, "");
  const hvcalendar::Database db(file);
  const hvcalendar::Calendar gap(db, "XGAP");
  auto at = [](int64_t t) { return hvcalendar::Instant{std::chrono::seconds{t}}; };
  const struct {
    int d;
    int64_t open, close, seconds;
  } days[] = {{9, Utc(2024, 3, 9, 7, 30), Utc(2024, 3, 9, 15, 0), 450 * 60},
              {10, Utc(2024, 3, 10, 7, 30), Utc(2024, 3, 10, 14, 0), 390 * 60},
              {11, Utc(2024, 3, 11, 6, 30), Utc(2024, 3, 11, 14, 0), 450 * 60}};
  for (const auto& c : days) {
    const hvcalendar::Session s = gap.SessionOf(hvcalendar::Day{std::chrono::year{2024} / 3 / c.d});
    EXPECT_EQ(s.open.time_since_epoch().count(), c.open) << c.d;
    EXPECT_EQ(s.close.time_since_epoch().count(), c.close) << c.d;
    EXPECT_EQ(gap.TradingTime(at(Utc(2024, 3, c.d, 0, 0)), at(Utc(2024, 3, c.d + 1, 0, 0))).count(), c.seconds) << c.d;
  }
  EXPECT_FALSE(gap.IsOpen(at(Utc(2024, 3, 10, 7, 30) - 1)));
  EXPECT_TRUE(gap.IsOpen(at(Utc(2024, 3, 10, 7, 30))));
  EXPECT_EQ(gap.NextOpen(at(Utc(2024, 3, 9, 16, 0))).time_since_epoch().count(), Utc(2024, 3, 10, 7, 30));
  EXPECT_EQ(gap.NextClose(at(Utc(2024, 3, 10, 7, 30))).time_since_epoch().count(), Utc(2024, 3, 10, 14, 0));
}

TEST(MarketTables, DbCheckFindsEachSpoiltRow) {
  hvtest::TempDir dir;
  const std::string good = Built(dir, "src");
  EXPECT_TRUE(Check(good).empty());
  const std::string year2025 = std::to_string(Utc(2025, 1, 1, 0, 0)), year2026 = std::to_string(Utc(2026, 1, 1, 0, 0));
  struct Case {
    std::string sql, what;
  } cases[] = {
      {"UPDATE HD_Sessions SET SessionClose = 500 WHERE SessionMarket = 'XTST'",
       "the session closes at 08:20, before it opens at 09:30"},
      {"UPDATE HD_Sessions SET SessionBreakEnd = 1000 WHERE SessionMarket = 'XTST'",
       "the break 12:00-16:40 does not lie inside the session 09:30-16:00"},
      {"INSERT INTO HD_Sessions SELECT SessionMarket, 45658, NULL, '5', 600, 900, 660, 720, 'x'"
       " FROM HD_Sessions WHERE SessionMarket = 'XTST'",
       "hours overlap the ones of"},
      {"UPDATE HD_SessionDays SET DayMinutes = 970 WHERE DayMarket = 'XTST' AND DayDate = 45293",
       "opens late at 16:10, at or after its close at 16:00"},
      {"DELETE FROM HD_TzOffsets WHERE TzMarket = 'XTST'", "market XTST has no UTC offsets (HD_TzOffsets)"},
      {"DELETE FROM HD_TzOffsets WHERE TzMarket = 'XTST' AND TzFrom > " + year2025 + " AND TzFrom < " + year2026,
       "the UTC offsets of XTST in 2025 are missing or differ from tzdata"},
      {"DELETE FROM HD_TzOffsets WHERE TzMarket = 'XTST' AND TzFrom < " + std::to_string(Utc(2023, 1, 1, 0, 0)),
       "the UTC offsets of XTST begin after the start of 2023, its first covered year"},
  };
  for (const Case& c : cases) {
    const std::string file = dir / "spoilt.hdb";
    std::filesystem::remove(file);
    std::filesystem::copy_file(good, file);
    {
      hvtest::OpenDb db(file);
      ASSERT_EQ(sqlite3_exec(db.get(), c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << c.sql;
    }
    const Problems problems = Check(file);
    ASSERT_EQ(problems.size(), 1u) << c.sql << (problems.empty() ? "" : "\n" + problems[0].what);
    EXPECT_NE(problems[0].what.find(c.what), std::string::npos) << c.sql << "\n" << problems[0].what;
  }
}

TEST(MarketTables, DbDiffShowsChangedHoursAndNothingForTheSame) {
  hvtest::TempDir dir;
  const std::string a = Built(dir, "a"), same = Built(dir, "same");
  const std::string b = Built(dir, "b",
                              ",2024-12-31,12345,09:30,16:00,12:00,13:00,provisional\n"
                              "2025-01-01,,12345,09:30,16:30,12:00,13:00,provisional\n");
  DiffRequest request;
  request.oldFile = a;
  request.newFile = same;
  EXPECT_TRUE(DiffDatabases(request).empty());
  request.newFile = b;
  const DbDiff diff = DiffDatabases(request);
  ASSERT_EQ(diff.keys.size(), 1u);
  EXPECT_EQ(diff.keys[0].key, "XTST");
  EXPECT_EQ(diff.keys[0].fields, (std::vector<std::string>{"hours"}));
  std::ostringstream out;
  PrintDiffTable(out, diff);
  EXPECT_EQ(out.str(),
            "XTST  Test exchange\n"
            "  hours:\n"
            "    - .. 12345 09:30-16:00, break 12:00-13:00\n"
            "    + ..2024-12-31 12345 09:30-16:00, break 12:00-13:00\n"
            "    + 2025-01-01.. 12345 09:30-16:30, break 12:00-13:00\n");
  EXPECT_EQ(DiffJson(diff, request)["keys"][0]["new"]["hours"].size(), 2u);
}

}  // namespace
}  // namespace hvcal::db
