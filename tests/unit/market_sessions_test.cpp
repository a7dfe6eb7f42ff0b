// The compiled sessions of a market on a small fixture with a hand-made zone: a session
// that spans no change of the clock, one that opens in the gap of a spring-forward night,
// one on the repeated hour of a fall-back night, one that opens the evening before.
#include <gtest/gtest.h>

#include <vector>

#include "core/market_sessions.h"

namespace {

using hv::core::MarketHours;
using hv::core::MarketRows;
using hv::core::MarketSessions;
using hv::core::MarketState;

constexpr int32_t kSat = 19795;  // 2024-03-09, a Saturday
constexpr int64_t kHour = 3600;

int64_t Utc(int32_t day, int h, int m) { return static_cast<int64_t>(day) * 86400 + h * kHour + m * 60; }

// New York's rule near the spring change of 2024: EST until Sunday 10 March 07:00 UTC
// (02:00 local), EDT after; and the fall change of 3 November 2024, 06:00 UTC.
MarketRows Rows(int32_t open, int32_t close, int32_t breakStart = -1, int32_t breakEnd = -1) {
  MarketRows rows;
  MarketHours h;
  h.weekdays = 0x7f;  // every day, so the Sunday of the change trades
  h.open = open;
  h.close = close;
  h.breakStart = breakStart;
  h.breakEnd = breakEnd;
  rows.hours.push_back(h);
  rows.offsets = {{0, -5 * 3600}, {Utc(kSat + 1, 7, 0), -4 * 3600}, {Utc(20030, 6, 0), -5 * 3600}};
  return rows;
}

TEST(MarketSessions, LocalTimesAcrossTheClockChanges) {
  struct Case {
    const char* what;
    int32_t open, close, day;
    int64_t utcOpen, utcClose, seconds;
  } cases[] = {
      {"no change on the day", 9 * 60 + 30, 16 * 60, kSat, Utc(kSat, 14, 30), Utc(kSat, 21, 0), 390 * 60},
      {"the day after spring forward", 9 * 60 + 30, 16 * 60, kSat + 2, Utc(kSat + 2, 13, 30), Utc(kSat + 2, 20, 0), 390 * 60},
      // 02:30 does not exist on 10 March: it is read with the offset before the gap, so the
      // session is an hour shorter than its clock times say.
      {"an open in the gap", 2 * 60 + 30, 10 * 60, kSat + 1, Utc(kSat + 1, 7, 30), Utc(kSat + 1, 14, 0), 390 * 60},
      // 01:30 on 3 November comes twice: the first (EDT) is taken.
      {"an open in the repeated hour", 60 + 30, 3 * 60, 20030, Utc(20030, 5, 30), Utc(20030, 8, 0), 150 * 60},
      // 17:00 of the evening before: Saturday 17:00 EST to Sunday 16:00 EDT is 22 hours.
      {"an evening open across the change", -7 * 60, 16 * 60, kSat + 1, Utc(kSat, 22, 0), Utc(kSat + 1, 20, 0), 22 * kHour},
  };
  for (const Case& c : cases) {
    const MarketSessions m(Rows(c.open, c.close), kSat - 3, 20040, [](int32_t) { return true; });
    const hv::core::Session& s = m.Of(c.day);
    EXPECT_EQ(s.open, c.utcOpen) << c.what;
    EXPECT_EQ(s.close, c.utcClose) << c.what;
    EXPECT_EQ(m.SecondsBetween(s.open - kHour, s.close + kHour), c.seconds) << c.what;
    EXPECT_TRUE(m.IsOpen(s.open)) << c.what;
    EXPECT_FALSE(m.IsOpen(s.close)) << c.what;
  }
}

TEST(MarketSessions, BreaksClosedDaysAndEdges) {
  // 09:00-11:30, 12:30-15:00 local, trading on even days only.
  const MarketSessions m(Rows(9 * 60, 15 * 60, 11 * 60 + 30, 12 * 60 + 30), kSat - 3, kSat + 20,
                         [](int32_t d) { return d % 2 == 0; });
  const int32_t day = kSat + 4;  // odd: closed
  ASSERT_EQ(day % 2, 1);
  EXPECT_EQ(m.StateAt(Utc(day, 15, 0)), MarketState::kClosedDay);
  const hv::core::Session& next = m.Of(day + 1);
  EXPECT_EQ(m.StateAt(next.breakStart), MarketState::kBreak);
  EXPECT_EQ(m.StateAt(next.breakEnd), MarketState::kOpen);
  EXPECT_EQ(m.StateAt(next.open - 1), MarketState::kBeforeOpen);
  EXPECT_EQ(m.StateAt(next.close), MarketState::kAfterClose);
  int64_t t = 0;
  ASSERT_TRUE(m.NextOpen(Utc(day, 12, 0), t));
  EXPECT_EQ(t, next.open);
  ASSERT_TRUE(m.NextOpen(next.open, t));  // strictly after: the next trading day's
  EXPECT_EQ(t, m.Of(day + 3).open);
  ASSERT_TRUE(m.PrevClose(next.open, t));
  EXPECT_EQ(t, m.Of(day - 1).close);
  ASSERT_TRUE(m.PrevOpen(next.open + 1, t));
  EXPECT_EQ(t, next.open);
  // Two trading days of 5 h, one closed day between; a break counts nothing.
  EXPECT_EQ(m.SecondsBetween(m.Of(day - 1).open, next.close), 10 * kHour);
  EXPECT_EQ(m.SecondsBetween(next.close, m.Of(day - 1).open), -10 * kHour);
  EXPECT_EQ(m.SecondsBetween(next.breakStart, next.breakEnd), 0);
  // Outside the covered days: nothing open, nothing next, counts stop at the edge.
  EXPECT_EQ(m.StateAt(Utc(kSat + 40, 12, 0)), MarketState::kOutsideData);
  EXPECT_FALSE(m.NextOpen(Utc(kSat + 40, 12, 0), t));
  EXPECT_EQ(m.SecondsBetween(Utc(kSat + 19, 0, 0), Utc(kSat + 60, 0, 0)),
            m.SecondsBetween(Utc(kSat + 19, 0, 0), Utc(kSat + 21, 12, 0)));
}

TEST(MarketSessions, EarlyClosesAndLateOpens) {
  MarketRows rows = Rows(9 * 60, 15 * 60, 11 * 60 + 30, 12 * 60 + 30);
  rows.days = {{kSat, false, 11 * 60 + 30}, {kSat + 2, false, 14 * 60}, {kSat + 4, true, 12 * 60}};
  const MarketSessions m(rows, kSat - 3, kSat + 10, [](int32_t) { return true; });
  // Closing at the break's start leaves no afternoon and no break.
  EXPECT_EQ(m.Of(kSat).close, Utc(kSat, 16, 30));
  EXPECT_EQ(m.Of(kSat).flags & hv::core::Session::kBreak, 0);
  EXPECT_EQ(m.SecondsBetween(Utc(kSat, 0, 0), Utc(kSat + 1, 0, 0)), 150 * 60);
  EXPECT_EQ(m.SecondsBetween(Utc(kSat + 2, 0, 0), Utc(kSat + 3, 0, 0)), (150 + 90) * 60);
  // Opening at noon, in the break: trading from 12:30.
  EXPECT_EQ(m.SecondsBetween(Utc(kSat + 4, 0, 0), Utc(kSat + 5, 0, 0)), 150 * 60);
  EXPECT_TRUE(m.Of(kSat + 4).flags & hv::core::Session::kLateOpen);
}

// Days with other hours against a session of 09:00-11:30, 12:30-15:00 local (EST, no
// change near): what trades, and where the day's edges fall.
TEST(MarketSessions, LateOpensAndEarlyClosesAroundTheBreak) {
  struct Case {
    const char* what;
    std::vector<hv::core::MarketDayHours> days;  // of kSat
    int32_t open, close, breakStart, breakEnd;     // local minutes; -1: no break
    uint8_t flags;
  } cases[] = {
      {"a late open before the break", {{kSat, true, 10 * 60}}, 10 * 60, 15 * 60, 11 * 60 + 30, 12 * 60 + 30,
       hv::core::Session::kLateOpen | hv::core::Session::kBreak},
      {"a late open in the break opens at its end", {{kSat, true, 12 * 60}}, 12 * 60 + 30, 15 * 60, -1, -1,
       hv::core::Session::kLateOpen},
      {"an early close in the break closes at its start", {{kSat, false, 12 * 60}}, 9 * 60, 11 * 60 + 30, -1, -1,
       hv::core::Session::kEarlyClose},
      {"a late open and an early close on one day", {{kSat, true, 10 * 60}, {kSat, false, 14 * 60}},
       10 * 60, 14 * 60, 11 * 60 + 30, 12 * 60 + 30,
       hv::core::Session::kLateOpen | hv::core::Session::kEarlyClose | hv::core::Session::kBreak},
      {"a late open at the close leaves no trading", {{kSat, true, 15 * 60}}, 15 * 60, 15 * 60, -1, -1,
       hv::core::Session::kLateOpen},
  };
  for (const Case& c : cases) {
    MarketRows rows = Rows(9 * 60, 15 * 60, 11 * 60 + 30, 12 * 60 + 30);
    rows.days = c.days;
    const MarketSessions m(rows, kSat - 3, kSat + 3, [](int32_t) { return true; });
    const hv::core::Session& s = m.Of(kSat);
    EXPECT_EQ(s.flags, hv::core::Session::kTrading | c.flags) << c.what;
    EXPECT_EQ(s.localOpen, c.open) << c.what;
    EXPECT_EQ(s.localClose, c.close) << c.what;
    EXPECT_EQ(s.localBreakStart, c.breakStart) << c.what;
    EXPECT_EQ(s.open, Utc(kSat, 5, 0) + c.open * 60) << c.what;
    const int64_t breakMinutes = c.breakStart < 0 ? 0 : c.breakEnd - c.breakStart;
    EXPECT_EQ(m.SecondsBetween(Utc(kSat, 0, 0), Utc(kSat + 1, 0, 0)), (c.close - c.open - breakMinutes) * 60) << c.what;
    EXPECT_EQ(m.IsOpen(s.open), c.close > c.open) << c.what;
    EXPECT_FALSE(m.IsOpen(s.open - 1)) << c.what;
    int64_t next = 0;
    ASSERT_TRUE(m.NextOpen(Utc(kSat, 0, 0), next)) << c.what;
    EXPECT_EQ(next, s.open) << c.what;
  }
}

}  // namespace
