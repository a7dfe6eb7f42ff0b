// The shipped markets through the C interface: their trading days against python-holidays'
// (tests/data/market_days.csv, written from python-holidays 0.102 by
// tools/holidaysgen/markets.py) and, for the markets built by their exchanges' rules, against
// the generator's day-by-day evaluation of those rules (tests/data/market_rule_days.csv),
// worked examples of sessions from the exchanges' own calendars, and the sessions against a
// reference built here from the text sources (data/markets/*/sessions.csv and
// session_days.csv), the trading days of the snapshot and the tz database read through
// Hinnant's date/tz: it shares no code with the library's offsets, days or sessions.
#include <date/tz.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hvcalendar/calendar.h"

namespace {

hv_day Day(int y, int m, int d) {
  return static_cast<hv_day>(date::sys_days{date::year{y} / m / d}.time_since_epoch().count());
}

hv_day DayOfText(const std::string& text) {  // "20240704" or "2024-07-04"
  std::string digits;
  for (char c : text) {
    if (c != '-') digits += c;
  }
  return Day(std::stoi(digits.substr(0, 4)), std::stoi(digits.substr(4, 2)), std::stoi(digits.substr(6, 2)));
}

std::vector<std::string> Split(const std::string& line, char by, size_t most = 0) {
  std::vector<std::string> out;
  std::string field;
  for (char c : line) {
    if (c == by && (most == 0 || out.size() + 1 < most)) {
      out.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  out.push_back(field);
  return out;
}

// python-holidays' days of one market.
struct Snapshot {
  int first = 0, last = 0;
  std::string week;
  std::set<hv_day> off, work;
  bool Trading(hv_day d) const {
    if (off.count(d)) return false;
    if (work.count(d)) return true;
    const int iso = static_cast<int>((((d % 7) + 7 + 3) % 7));  // 0 Monday
    return week[iso] == '1';
  }
};

std::map<std::string, Snapshot> ReadSnapshot(const char* path = HV_MARKET_DAYS) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  std::map<std::string, Snapshot> out;
  while (std::getline(in, line)) {
    const auto f = Split(line, ',');
    if (f.size() != 6) continue;
    Snapshot& s = out[f[0]];
    s.first = std::stoi(f[1]);
    s.last = std::stoi(f[2]);
    s.week = f[3];
    for (const auto& d : Split(f[4], ' ')) if (!d.empty()) s.off.insert(DayOfText(d));
    for (const auto& d : Split(f[5], ' ')) if (!d.empty()) s.work.insert(DayOfText(d));
  }
  return out;
}

class ShippedMarkets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(hv_db_open(HV_SHIPPED_DB, nullptr, 0, &db_), HV_OK) << hv_last_error();
  }
  static void TearDownTestSuite() { hv_db_close(db_); }
  static hv_calendar* Open(const std::string& key) {
    hv_calendar* cal = nullptr;
    EXPECT_EQ(hv_calendar_open(db_, key.c_str(), nullptr, &cal), HV_OK) << key << ": " << hv_last_error();
    return cal;
  }
  static hv_db* db_;
};
hv_db* ShippedMarkets::db_ = nullptr;

// python-holidays' markets and the markets of rules, each with its days.
std::map<std::string, Snapshot> AllDays() {
  auto all = ReadSnapshot();
  for (auto& [key, s] : ReadSnapshot(HV_MARKET_RULE_DAYS)) all.emplace(key, std::move(s));
  return all;
}

TEST_F(ShippedMarkets, TradingDaysAreTheirSourcesToTheDay) {
  ASSERT_EQ(ReadSnapshot().size(), 17u);
  const auto snapshot = AllDays();
  ASSERT_GE(snapshot.size(), 55u);
  for (const auto& [key, s] : snapshot) {
    hv_calendar* cal = Open(key);
    ASSERT_TRUE(cal);
    hv_calendar_info info{};
    ASSERT_EQ(hv_calendar_info_get(cal, &info), HV_OK);
    EXPECT_EQ(info.first_year, s.first) << key;
    EXPECT_EQ(info.last_year, s.last) << key;
    int differ = 0;
    for (hv_day d = Day(s.first, 1, 1); d <= Day(s.last, 12, 31); ++d) {
      int32_t working = -1;
      // A market we could not confirm is provisional: the answer carries the flag.
      ASSERT_EQ(hv_is_working_day(cal, d, &working) & ~HV_PROVISIONAL, HV_OK) << key;
      if ((working == 1) != s.Trading(d) && ++differ <= 5) {
        ADD_FAILURE() << key << " day " << d << ": library " << working << ", python-holidays " << s.Trading(d);
      }
    }
    EXPECT_EQ(differ, 0) << key;
    hv_calendar_close(cal);
  }
}

TEST_F(ShippedMarkets, ListedWithCountryAndTimeZoneAndKeptOutOfTheCountries) {
  size_t n = 0;
  ASSERT_EQ(hv_db_market_count(db_, &n), HV_OK);
  EXPECT_EQ(n, AllDays().size());
  EXPECT_GE(n, 55u);
  std::map<std::string, std::string> zones;
  for (size_t i = 0; i < n; ++i) {
    hv_market_info m{};
    ASSERT_EQ(hv_db_market_at(db_, i, &m), HV_OK);
    zones[m.key] = m.time_zone;
    EXPECT_STRNE(m.name, "") << m.key;
  }
  EXPECT_EQ(zones["XNYS"], "America/New_York");
  EXPECT_EQ(zones["XHKG"], "Asia/Hong_Kong");
  EXPECT_EQ(zones["XLON"], "Europe/London");
  EXPECT_EQ(zones["XTAE"], "Asia/Jerusalem");
  EXPECT_EQ(zones["XCBT"], "America/Chicago");
  const char* version = nullptr;
  ASSERT_EQ(hv_db_tzdata_version(db_, &version), HV_OK);
  EXPECT_STRNE(version, "");
  EXPECT_STRNE(version, "unknown");
  size_t keys = 0;
  ASSERT_EQ(hv_db_key_count(db_, &keys), HV_OK);
  for (size_t i = 0; i < keys; ++i) {
    hv_key_info k{};
    ASSERT_EQ(hv_db_key_at(db_, i, &k), HV_OK);
    if (zones.count(k.key)) {
      EXPECT_STREQ(k.parent, "market") << k.key;
    }
  }
  // A country is no market; a joint calendar has no sessions of its own.
  hv_session s{};
  hv_calendar* us = Open("US");
  EXPECT_EQ(hv_session_get(us, Day(2024, 7, 3), &s), HV_E_ARGUMENT);
  hv_calendar_close(us);
  hv_calendar* joint = Open("XNYS+XETR");
  EXPECT_EQ(hv_session_get(joint, Day(2024, 7, 3), &s), HV_E_ARGUMENT);
  hv_calendar_close(joint);
  // Outside the covered years no hours are known, and the message says which days are.
  hv_calendar* nyse = Open("XNYS");
  EXPECT_EQ(hv_session_get(nyse, Day(1960, 1, 4), &s), HV_E_LIMIT);
  EXPECT_THAT(hv_last_error(), ::testing::MatchesRegex(".*covered days \\([0-9]{4}-01-01 to [0-9]{4}-12-31\\).*"));
  hv_calendar_close(nyse);
}

// Instants of a UTC clock.
int64_t At(int y, int m, int d, int h, int mi) {
  return static_cast<int64_t>(Day(y, m, d)) * 86400 + h * 3600 + mi * 60;
}

TEST_F(ShippedMarkets, WorkedSessions) {
  struct Case {
    const char* key;
    hv_day day;
    int32_t flags;
    int64_t open, close, breakStart, breakEnd;  // 0: the close (no break); all 0: closed
  } cases[] = {
      // New York: 13:00 on the day before Independence Day, closed on it; the DST change
      // moves the UTC open by an hour between two Fridays and Mondays.
      {"XNYS", Day(2024, 7, 3), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2024, 7, 3, 13, 30), At(2024, 7, 3, 17, 0), 0, 0},
      {"XNYS", Day(2024, 7, 4), 0, 0, 0, 0, 0},
      {"XNYS", Day(2024, 3, 8), HV_SESSION_TRADING, At(2024, 3, 8, 14, 30), At(2024, 3, 8, 21, 0), 0, 0},
      {"XNYS", Day(2024, 3, 11), HV_SESSION_TRADING, At(2024, 3, 11, 13, 30), At(2024, 3, 11, 20, 0), 0, 0},
      {"XNYS", Day(2024, 11, 29), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2024, 11, 29, 14, 30), At(2024, 11, 29, 18, 0), 0, 0},
      // Hong Kong's lunch, and its half day on Christmas Eve (no afternoon).
      {"XHKG", Day(2025, 1, 2), HV_SESSION_TRADING | HV_SESSION_BREAK, At(2025, 1, 2, 1, 30), At(2025, 1, 2, 8, 0), At(2025, 1, 2, 4, 0), At(2025, 1, 2, 5, 0)},
      {"XHKG", Day(2024, 12, 24), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2024, 12, 24, 1, 30), At(2024, 12, 24, 4, 0), 0, 0},
      // Tokyo closes at 15:30 from 5 November 2024, at 15:00 before.
      {"XJPX", Day(2024, 11, 1), HV_SESSION_TRADING | HV_SESSION_BREAK, At(2024, 11, 1, 0, 0), At(2024, 11, 1, 6, 0), At(2024, 11, 1, 2, 30), At(2024, 11, 1, 3, 30)},
      {"XJPX", Day(2024, 11, 5), HV_SESSION_TRADING | HV_SESSION_BREAK, At(2024, 11, 5, 0, 0), At(2024, 11, 5, 6, 30), At(2024, 11, 5, 2, 30), At(2024, 11, 5, 3, 30)},
      // B3 closes at 17:00 Brasilia (20:00 UTC) while New York keeps summer time, at 17:55
      // (20:55 UTC) in its winter; the Friday before and the Monday after the change.
      {"BVMF", Day(2024, 11, 1), HV_SESSION_TRADING, At(2024, 11, 1, 13, 0), At(2024, 11, 1, 20, 0), 0, 0},
      {"BVMF", Day(2024, 11, 4), HV_SESSION_TRADING, At(2024, 11, 4, 13, 0), At(2024, 11, 4, 20, 55), 0, 0},
      {"BVMF", Day(2021, 3, 12), HV_SESSION_TRADING, At(2021, 3, 12, 13, 0), At(2021, 3, 12, 21, 0), 0, 0},
      {"BVMF", Day(2021, 3, 15), HV_SESSION_TRADING, At(2021, 3, 15, 13, 0), At(2021, 3, 15, 20, 0), 0, 0},
      // The BMV trades 07:30-14:00 Mexico City time (UTC-6) while New York keeps summer
      // time, 08:30-15:00 otherwise: 9:30-16:00 in New York either way.
      {"XMEX", Day(2025, 10, 31), HV_SESSION_TRADING, At(2025, 10, 31, 13, 30), At(2025, 10, 31, 20, 0), 0, 0},
      {"XMEX", Day(2025, 11, 3), HV_SESSION_TRADING, At(2025, 11, 3, 14, 30), At(2025, 11, 3, 21, 0), 0, 0},
      // CME's Monday opens on Sunday evening, Chicago time.
      {"XCME", Day(2024, 1, 8), HV_SESSION_TRADING, At(2024, 1, 7, 23, 0), At(2024, 1, 8, 22, 0), 0, 0},
      {"XCME", Day(2024, 7, 8), HV_SESSION_TRADING, At(2024, 7, 7, 22, 0), At(2024, 7, 8, 21, 0), 0, 0},
      // CME Group's other exchanges keep CME's days and hours.
      {"XCBT", Day(2024, 7, 8), HV_SESSION_TRADING, At(2024, 7, 7, 22, 0), At(2024, 7, 8, 21, 0), 0, 0},
      {"XNYM", Day(2024, 7, 4), 0, 0, 0, 0, 0},
      // London: half days at 12:30 on Christmas Eve, or the last business day before it when
      // it falls on a weekend; Boxing Day and the Queen's funeral closed; 2 January (a
      // Scottish holiday only) open.
      {"XLON", Day(2024, 12, 24), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2024, 12, 24, 8, 0), At(2024, 12, 24, 12, 30), 0, 0},
      {"XLON", Day(2023, 12, 22), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2023, 12, 22, 8, 0), At(2023, 12, 22, 12, 30), 0, 0},
      {"XLON", Day(2024, 12, 26), 0, 0, 0, 0, 0},
      {"XLON", Day(2022, 9, 19), 0, 0, 0, 0, 0},
      {"XLON", Day(2024, 1, 2), HV_SESSION_TRADING, At(2024, 1, 2, 8, 0), At(2024, 1, 2, 16, 30), 0, 0},
      // Euronext: closed on 1 May, open on Ascension Day, half days by 14:05 CET.
      {"XPAR", Day(2019, 5, 1), 0, 0, 0, 0, 0},
      {"XPAR", Day(2024, 5, 9), HV_SESSION_TRADING, At(2024, 5, 9, 7, 0), At(2024, 5, 9, 15, 30), 0, 0},
      {"XAMS", Day(2019, 12, 24), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2019, 12, 24, 8, 0), At(2019, 12, 24, 13, 5), 0, 0},
      {"XLIS", Day(2019, 12, 31), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2019, 12, 31, 8, 0), At(2019, 12, 31, 13, 5), 0, 0},
      // Borsa Italiana's 2024 calendar: Assumption and Christmas Eve closed.
      {"XMIL", Day(2024, 8, 15), 0, 0, 0, 0, 0},
      {"XMIL", Day(2024, 12, 24), 0, 0, 0, 0, 0},
      // Oslo Børs: a half day on the Wednesday before Easter (in summer time), New Year's
      // Eve closed (2018).
      {"XOSL", Day(2018, 3, 28), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2018, 3, 28, 7, 0), At(2018, 3, 28, 11, 0), 0, 0},
      {"XOSL", Day(2018, 12, 31), 0, 0, 0, 0, 0},
      // Stockholm's half day on Walpurgis Night; Milan's continuous trading to 17:25 until
      // 20 November 2015.
      {"XSTO", Day(2024, 4, 30), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2024, 4, 30, 7, 0), At(2024, 4, 30, 11, 0), 0, 0},
      {"XMIL", Day(2015, 11, 20), HV_SESSION_TRADING, At(2015, 11, 20, 8, 0), At(2015, 11, 20, 16, 25), 0, 0},
      {"XMIL", Day(2015, 11, 23), HV_SESSION_TRADING, At(2015, 11, 23, 8, 0), At(2015, 11, 23, 16, 30), 0, 0},
      // Vienna trades on Ascension Day from 2019, not before; Whit Monday stays closed.
      {"XWBO", Day(2019, 5, 30), HV_SESSION_TRADING, At(2019, 5, 30, 7, 0), At(2019, 5, 30, 15, 30), 0, 0},
      {"XWBO", Day(2018, 5, 10), 0, 0, 0, 0, 0},
      {"XWBO", Day(2019, 6, 10), 0, 0, 0, 0, 0},
      // Korea: Workers' Day and the year's last day closed.
      {"XKRX", Day(2019, 5, 1), 0, 0, 0, 0, 0},
      {"XKRX", Day(2021, 12, 31), 0, 0, 0, 0, 0},
      {"XKRX", Day(2024, 7, 1), HV_SESSION_TRADING, At(2024, 7, 1, 0, 0), At(2024, 7, 1, 6, 30), 0, 0},
      // Singapore: the lunch break since November 2017, a half day on the eve of Chinese
      // New Year.
      {"XSES", Day(2024, 7, 1), HV_SESSION_TRADING | HV_SESSION_BREAK, At(2024, 7, 1, 1, 0), At(2024, 7, 1, 9, 0), At(2024, 7, 1, 4, 0), At(2024, 7, 1, 5, 0)},
      {"XSES", Day(2024, 2, 9), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2024, 2, 9, 1, 0), At(2024, 2, 9, 4, 0), 0, 0},
      // Sydney: King's Birthday closed; 14:10 on the last business day before Christmas, in
      // summer time (UTC+11), so the session opens on the evening before in UTC.
      {"XASX", Day(2025, 6, 9), 0, 0, 0, 0, 0},
      {"XASX", Day(2025, 12, 24), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2025, 12, 23, 23, 0), At(2025, 12, 24, 3, 10), 0, 0},
      // Tel Aviv: Sunday to Thursday until 4 January 2026, then Monday to Friday, Fridays to 14:00.
      {"XTAE", Day(2025, 12, 28), HV_SESSION_TRADING, At(2025, 12, 28, 7, 59), At(2025, 12, 28, 13, 50), 0, 0},
      {"XTAE", Day(2025, 12, 26), 0, 0, 0, 0, 0},
      {"XTAE", Day(2026, 1, 4), 0, 0, 0, 0, 0},
      {"XTAE", Day(2026, 1, 9), HV_SESSION_TRADING, At(2026, 1, 9, 7, 59), At(2026, 1, 9, 12, 0), 0, 0},
      // TASE's 2019 schedule: Purim, Memorial Day, the Fast of Av on a Sunday, an election.
      {"XTAE", Day(2019, 3, 21), 0, 0, 0, 0, 0},
      {"XTAE", Day(2019, 5, 8), 0, 0, 0, 0, 0},
      {"XTAE", Day(2019, 8, 11), 0, 0, 0, 0, 0},
      {"XTAE", Day(2019, 4, 9), 0, 0, 0, 0, 0},
      {"XTAE", Day(2019, 8, 12), HV_SESSION_TRADING, At(2019, 8, 12, 6, 59), At(2019, 8, 12, 14, 25), 0, 0},
      // Riyadh: Saturday to Wednesday until June 2013, Sunday to Thursday since.
      {"XSAU", Day(2013, 6, 22), HV_SESSION_TRADING, At(2013, 6, 22, 8, 0), At(2013, 6, 22, 12, 30), 0, 0},
      {"XSAU", Day(2013, 6, 27), 0, 0, 0, 0, 0},
      {"XSAU", Day(2024, 6, 6), HV_SESSION_TRADING, At(2024, 6, 6, 7, 0), At(2024, 6, 6, 12, 0), 0, 0},
      {"XSAU", Day(2024, 6, 8), 0, 0, 0, 0, 0},
      // Tadawul's Eid breaks of 2023 and 2024, not the base's observed days.
      {"XSAU", Day(2023, 6, 25), 0, 0, 0, 0, 0},
      {"XSAU", Day(2023, 7, 2), HV_SESSION_TRADING, At(2023, 7, 2, 7, 0), At(2023, 7, 2, 12, 0), 0, 0},
      {"XSAU", Day(2024, 4, 7), 0, 0, 0, 0, 0},
      {"XSAU", Day(2024, 4, 14), HV_SESSION_TRADING, At(2024, 4, 14, 7, 0), At(2024, 4, 14, 12, 0), 0, 0},
      // Fedwire opens at 21:00 New York time on the evening before; a Saturday holiday
      // leaves the Friday open; Veterans Day closed.
      {"USFR", Day(2021, 12, 24), HV_SESSION_TRADING, At(2021, 12, 24, 2, 0), At(2021, 12, 25, 0, 0), 0, 0},
      {"USFR", Day(2024, 11, 11), 0, 0, 0, 0, 0},
      {"GBST", Day(2024, 12, 26), 0, 0, 0, 0, 0},
      // Athens closes on the Catholic Good Friday too, and stayed closed through July 2015.
      {"XATH", Day(2026, 4, 3), 0, 0, 0, 0, 0},
      {"XATH", Day(2015, 7, 15), 0, 0, 0, 0, 0},
      {"XPRA", Day(2008, 10, 28), 0, 0, 0, 0, 0},
      {"XWAR", Day(2022, 1, 6), 0, 0, 0, 0, 0},
      // Budapest does not trade on the Saturdays Hungary works.
      {"XBUD", Day(2021, 12, 11), 0, 0, 0, 0, 0},
      // Moscow traded on the moved day off of 2 May 2019, not on the parade day of 2020.
      {"MISX", Day(2019, 5, 2), HV_SESSION_TRADING, At(2019, 5, 2, 6, 50), At(2019, 5, 2, 15, 50), 0, 0},
      {"MISX", Day(2020, 6, 24), 0, 0, 0, 0, 0},
      // Buenos Aires trades on a bridge holiday, not on 31 December; Santiago closes on it.
      {"XBUE", Day(2025, 11, 21), HV_SESSION_TRADING, At(2025, 11, 21, 14, 0), At(2025, 11, 21, 20, 0), 0, 0},
      {"XBUE", Day(2025, 12, 31), 0, 0, 0, 0, 0},
      {"XSGO", Day(2024, 12, 31), 0, 0, 0, 0, 0},
      // Dubai: Monday to Friday from 3 January 2022.
      {"XDFM", Day(2022, 1, 7), HV_SESSION_TRADING, At(2022, 1, 7, 6, 0), At(2022, 1, 7, 11, 0), 0, 0},
      {"XDFM", Day(2021, 12, 31), 0, 0, 0, 0, 0},
      // Kuala Lumpur: no afternoon on the eve of Chinese New Year; Bangkok's afternoon from
      // 14:00 since 25 March 2024; Taipei traded on a make-up Saturday in 2009.
      {"XKLS", Day(2024, 2, 9), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2024, 2, 9, 1, 0), At(2024, 2, 9, 4, 30), 0, 0},
      {"XBKK", Day(2024, 3, 25), HV_SESSION_TRADING | HV_SESSION_BREAK, At(2024, 3, 25, 3, 0), At(2024, 3, 25, 9, 30), At(2024, 3, 25, 5, 30), At(2024, 3, 25, 7, 0)},
      {"XTAI", Day(2009, 1, 17), HV_SESSION_TRADING, At(2009, 1, 17, 1, 0), At(2009, 1, 17, 5, 30), 0, 0},
      // ... but not on those from 2019; the two days before Lunar New Year settle only.
      {"XTAI", Day(2019, 1, 19), 0, 0, 0, 0, 0},
      {"XTAI", Day(2023, 1, 17), HV_SESSION_TRADING, At(2023, 1, 17, 1, 0), At(2023, 1, 17, 5, 30), 0, 0},
      {"XTAI", Day(2023, 1, 18), 0, 0, 0, 0, 0},
      {"XTAI", Day(2023, 1, 19), 0, 0, 0, 0, 0},
      // Jakarta's Friday prayers: a longer break on Fridays.
      {"XIDX", Day(2024, 7, 5), HV_SESSION_TRADING | HV_SESSION_BREAK, At(2024, 7, 5, 2, 0), At(2024, 7, 5, 9, 0), At(2024, 7, 5, 4, 30), At(2024, 7, 5, 7, 0)},
      // Wellington in summer time (UTC+13): the half day of Christmas Eve 2001 ends on the
      // 23rd in UTC.
      {"XNZE", Day(2001, 12, 24), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2001, 12, 23, 20, 0), At(2001, 12, 23, 23, 30), 0, 0},
      // SIFMA: Good Friday closed, but at noon in a year of an employment report on it.
      {"USBM", Day(2024, 3, 29), 0, 0, 0, 0, 0},
      {"USBM", Day(2015, 4, 3), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2015, 4, 3, 12, 0), At(2015, 4, 3, 16, 0), 0, 0},
      {"BATS", Day(2024, 7, 3), HV_SESSION_TRADING | HV_SESSION_EARLY_CLOSE, At(2024, 7, 3, 13, 30), At(2024, 7, 3, 17, 0), 0, 0},
  };
  for (const Case& c : cases) {
    hv_calendar* cal = Open(c.key);
    hv_session s{};
    ASSERT_EQ(hv_session_get(cal, c.day, &s), HV_OK) << c.key << " " << c.day << ": " << hv_last_error();
    EXPECT_EQ(s.flags, c.flags) << c.key << " " << c.day;
    if (c.flags) {
      EXPECT_EQ(s.open, c.open) << c.key << " " << c.day;
      EXPECT_EQ(s.close, c.close) << c.key << " " << c.day;
      EXPECT_EQ(s.break_start, c.breakStart ? c.breakStart : c.close) << c.key << " " << c.day;
      EXPECT_EQ(s.break_end, c.breakEnd ? c.breakEnd : c.close) << c.key << " " << c.day;
    }
    hv_calendar_close(cal);
  }
  // At 12:30 in Hong Kong on 2 January 2025 the market is at lunch.
  hv_calendar* hk = Open("XHKG");
  hv_market_state state = -1;
  hv_day day = 0;
  ASSERT_EQ(hv_market_state_at(hk, At(2025, 1, 2, 4, 30), &state, &day), HV_OK);
  EXPECT_EQ(state, HV_MARKET_BREAK);
  EXPECT_EQ(day, Day(2025, 1, 2));
  size_t n = 0;
  hv_day early[8];
  ASSERT_EQ(hv_early_closes(hk, 2024, early, 8, &n), HV_OK);
  EXPECT_EQ(n, 3u);  // Lunar New Year's eve, Christmas Eve, New Year's Eve
  hv_calendar_close(hk);
  hv_calendar* nyse = Open("XNYS");
  int64_t seconds = 0;
  // 1-5 July 2024: four days of 6.5 h but the 3rd's 3.5 h, the 4th closed.
  ASSERT_EQ(hv_trading_seconds(nyse, At(2024, 7, 1, 0, 0), At(2024, 7, 6, 0, 0), &seconds), HV_OK);
  EXPECT_EQ(seconds, (3 * 390 + 210) * 60);
  ASSERT_EQ(hv_early_closes(nyse, 2024, early, 8, &n), HV_OK);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(early[0], Day(2024, 7, 3));
  hv_calendar_close(nyse);
}

// ---- The reference: the text sources, the snapshot's days and date/tz ----

struct Hours {
  hv_day from = INT32_MIN, to = INT32_MAX;
  std::string weekdays;
  int open = 0, close = 0, breakStart = -1, breakEnd = -1;
  // Hours that hold while this zone keeps daylight saving time (dst) or not; none: always.
  const date::time_zone* when = nullptr;
  bool whenDst = false;
};

int Minutes(const std::string& text) { return std::stoi(text.substr(0, 2)) * 60 + std::stoi(text.substr(3, 2)); }

struct RefMarket {
  const date::time_zone* zone = nullptr;
  std::vector<Hours> hours;
  std::map<hv_day, int> earlyClose, lateOpen;
  Snapshot days;

  // Whether `zone` keeps daylight saving time at noon UTC of day d.
  static bool InDst(const date::time_zone* zone, hv_day d) {
    const date::sys_seconds noon{std::chrono::seconds{static_cast<int64_t>(d) * 86400 + 43200}};
    return zone->get_info(noon).save != std::chrono::minutes{0};
  }

  int64_t Utc(hv_day d, int minutes) const {
    const auto local = date::local_seconds{std::chrono::seconds{static_cast<int64_t>(d) * 86400 + minutes * 60}};
    return zone->to_sys(local, date::choose::earliest).time_since_epoch().count();
  }
  // open, close, break start, break end of a trading day; false on a day without trading.
  bool Session(hv_day d, int64_t out[4]) const {
    if (d < Day(days.first, 1, 1) || d > Day(days.last, 12, 31) || !days.Trading(d)) return false;
    const int iso = static_cast<int>((((d % 7) + 7 + 3) % 7)) + 1;
    const Hours* h = nullptr;
    for (const Hours& x : hours) {
      if (d >= x.from && d <= x.to && x.weekdays.find(char('0' + iso)) != std::string::npos &&
          (!x.when || InDst(x.when, d) == x.whenDst)) {
        h = &x;
      }
    }
    if (!h) return false;
    int open = h->open >= h->close ? h->open - 1440 : h->open, close = h->close;
    int bs = h->breakStart, be = h->breakEnd;
    if (auto e = earlyClose.find(d); e != earlyClose.end()) close = std::min(close, e->second);
    if (auto l = lateOpen.find(d); l != lateOpen.end()) open = std::max(open, l->second);
    if (bs >= 0 && open > bs && open < be) open = be;
    if (bs >= 0 && close > bs && close < be) close = bs;
    if (bs >= 0 && be <= open) bs = be = -1;
    if (bs >= close) bs = be = -1;
    if (be > close) be = close;
    out[0] = Utc(d, open);
    out[1] = Utc(d, close);
    out[2] = bs >= 0 ? Utc(d, bs) : out[1];
    out[3] = bs >= 0 ? Utc(d, be) : out[1];
    return true;
  }
};

RefMarket ReadRef(const std::string& key, const Snapshot& days, const std::string& zone) {
  RefMarket m;
  m.days = days;
  m.zone = date::locate_zone(zone);
  const std::string dir = std::string(HV_MARKETS_DIR) + "/" + key + "/";
  std::ifstream hours(dir + "sessions.csv");
  std::string line;
  std::getline(hours, line);
  const bool hasWhen = Split(line, ',').size() == 9;  // from, to, ..., source, when
  while (std::getline(hours, line)) {
    auto f = Split(line, ',', 8);
    Hours h;
    if (hasWhen) {  // the zone and season follow the source's last comma
      const size_t comma = f[7].rfind(',');
      const std::string when = f[7].substr(comma + 1);
      f[7].resize(comma);
      if (!when.empty()) {
        const size_t space = when.find(' ');
        h.when = date::locate_zone(when.substr(0, space));
        h.whenDst = when.substr(space + 1) == "dst";
      }
    }
    if (!f[0].empty()) h.from = DayOfText(f[0]);
    if (!f[1].empty()) h.to = DayOfText(f[1]);
    h.weekdays = f[2];
    h.open = Minutes(f[3]);
    h.close = Minutes(f[4]);
    if (!f[5].empty()) h.breakStart = Minutes(f[5]), h.breakEnd = Minutes(f[6]);
    m.hours.push_back(h);
  }
  std::ifstream special(dir + "session_days.csv");
  std::getline(special, line);
  while (std::getline(special, line)) {
    const auto f = Split(line, ',', 4);
    if (f.size() >= 3 && f[1] == "early-close") m.earlyClose[DayOfText(f[0])] = Minutes(f[2]);
    if (f.size() >= 3 && f[1] == "late-open") m.lateOpen[DayOfText(f[0])] = Minutes(f[2]);
  }
  return m;
}

TEST_F(ShippedMarkets, SessionsAgreeWithTheReferenceAtRandomInstants) {
  const auto snapshot = AllDays();
  std::mt19937_64 random(20241105);
  size_t n = 0;
  ASSERT_EQ(hv_db_market_count(db_, &n), HV_OK);
  for (size_t i = 0; i < n; ++i) {
    hv_market_info info{};
    ASSERT_EQ(hv_db_market_at(db_, i, &info), HV_OK);
    const std::string key = info.key;
    const RefMarket ref = ReadRef(key, snapshot.at(key), info.time_zone);
    hv_calendar* cal = Open(key);
    const int64_t lo = At(ref.days.first, 1, 10, 0, 0), hi = At(ref.days.last, 12, 20, 0, 0);
    std::uniform_int_distribution<int64_t> anywhere(lo, hi), span(0, 40 * 86400);
    for (int k = 0; k < 3000; ++k) {
      // Half the instants near a session's edge, where faults hide.
      int64_t t = anywhere(random);
      const hv_day near = static_cast<hv_day>(t / 86400);
      int64_t edge[4];
      if (k % 2 && ref.Session(near, edge)) t = edge[k / 2 % 4] + static_cast<int64_t>(k % 3) - 1;
      // The reference: the session that holds t among the days around it.
      bool open = false;
      int64_t nextOpen = INT64_MAX, nextClose = INT64_MAX;
      for (hv_day d = near - 3; d <= near + 12; ++d) {
        int64_t s[4];
        if (!ref.Session(d, s)) continue;
        if (t >= s[0] && t < s[1] && !(t >= s[2] && t < s[3])) open = true;
        if (s[0] > t) nextOpen = std::min(nextOpen, s[0]);
        if (s[1] > t) nextClose = std::min(nextClose, s[1]);
      }
      int32_t got = -1;
      ASSERT_EQ(hv_is_open(cal, t, &got), HV_OK);
      EXPECT_EQ(got, open ? 1 : 0) << key << " at " << t;
      int64_t out = 0;
      if (nextOpen != INT64_MAX) {
        ASSERT_EQ(hv_next_open(cal, t, &out), HV_OK);
        EXPECT_EQ(out, nextOpen) << key << " next open after " << t;
      }
      if (nextClose != INT64_MAX) {
        ASSERT_EQ(hv_next_close(cal, t, &out), HV_OK);
        EXPECT_EQ(out, nextClose) << key << " next close after " << t;
      }
      // Trading seconds to an instant up to 40 days later, summed day by day.
      const int64_t b = std::min(hi, t + span(random));
      int64_t expected = 0;
      for (hv_day d = static_cast<hv_day>(t / 86400) - 3; d <= static_cast<hv_day>(b / 86400) + 3; ++d) {
        int64_t s[4];
        if (!ref.Session(d, s)) continue;
        auto overlap = [&](int64_t x, int64_t y) { return std::max<int64_t>(0, std::min(y, b) - std::max(x, t)); };
        expected += overlap(s[0], s[1]) - overlap(s[2], s[3]);
      }
      int64_t seconds = 0;
      ASSERT_EQ(hv_trading_seconds(cal, t, b, &seconds), HV_OK);
      EXPECT_EQ(seconds, expected) << key << " from " << t << " to " << b;
      ASSERT_EQ(hv_trading_seconds(cal, b, t, &seconds), HV_OK);
      EXPECT_EQ(seconds, -expected) << key;
      if (HasFailure()) break;
    }
    hv_calendar_close(cal);
  }
}

}  // namespace
