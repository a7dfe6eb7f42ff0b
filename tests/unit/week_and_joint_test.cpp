// Dated weeks and joint calendars against a plain day-by-day model, on random rows made in
// memory: a key's day is judged by the week in force on it, then its holidays and
// transfers; a joint day works only when it works in every member. The weeks a calendar
// lists by date are the ones its days are judged by.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "core/calendar_view.h"
#include "core/week_spans.h"
#include "memory_calendar.h"

namespace hvtest {
namespace {

using namespace std::chrono;
using hv::core::CalendarView;
using hv::core::Day;
using hv::core::WeekMask;

struct KeyModel {
  unsigned week = 0;
  struct Dated {
    Day from, to;
    unsigned bits;
  };
  std::vector<Dated> weeks;
  std::vector<Day> holidays, work, off;

  bool Has(const std::vector<Day>& days, Day d) const {
    for (Day x : days) {
      if (x == d) return true;
    }
    return false;
  }
  unsigned WeekOn(Day d) const {
    for (const Dated& w : weeks) {
      if (d >= w.from && d <= w.to) return w.bits;
    }
    return week;
  }
  bool Working(Day d) const {
    bool working = (WeekOn(d) >> (weekday{d}.iso_encoding() - 1)) & 1u;
    if (Has(holidays, d)) working = false;
    if (Has(work, d)) working = true;
    if (Has(off, d)) working = false;
    return working;
  }
};

// A random key over 2019..2022 with dated weeks that may reach past its rows.
std::shared_ptr<const CalendarView> RandomKey(std::mt19937& rng, KeyModel& m) {
  auto dayIn = [&](int y0, int y1) {
    const int span = (sys_days{year{y1} / 12 / 31} - sys_days{year{y0} / 1 / 1}).count();
    return sys_days{year{y0} / 1 / 1} + days{std::uniform_int_distribution<int>(0, span)(rng)};
  };
  MemoryCalendar cal;
  m.week = std::uniform_int_distribution<unsigned>(0, 127)(rng);
  if (rng() % 8 == 0) m.week = 0;
  for (int i = 0; i < 12; ++i) {
    const Day d = dayIn(2019, 2022);
    const year_month_day ymd{d};
    const int y = int{ymd.year()};
    cal.Holiday(u"h", static_cast<int>(unsigned{ymd.day()}), static_cast<int>(unsigned{ymd.month()}), y, y);
    m.holidays.push_back(d);
  }
  for (int i = 0; i < 8; ++i) {
    const Day d = dayIn(2019, 2022);
    if (i % 2) {
      cal.WorkingTransfer(u"w", d);
      m.work.push_back(d);
    } else {
      cal.OffTransfer(u"o", d);
      m.off.push_back(d);
    }
  }
  // Up to three weeks by date, in order and apart, from 2015 to 2026.
  Day next = dayIn(2015, 2018);
  for (int n = static_cast<int>(rng() % 4); n > 0; --n) {
    const Day to = next + days{std::uniform_int_distribution<int>(0, 900)(rng)};
    const unsigned bits = std::uniform_int_distribution<unsigned>(0, 127)(rng);
    cal.Week(next, to, bits);
    m.weeks.push_back({next, to, bits});
    next = to + days{1 + std::uniform_int_distribution<int>(0, 400)(rng)};
  }
  return std::make_shared<const CalendarView>(cal.Build(), WeekMask::FromBits(m.week),
                                              std::function<std::u16string()>{}, true);
}

long D(Day d) { return d.time_since_epoch().count(); }

// Every answer of the view checked against `working` day by day, over 2013..2028.
template <class Working>
void Check(const CalendarView& view, const Working& working, std::mt19937& rng, const char* what) {
  const Day lo = sys_days{2013y / 1 / 1}, hi = sys_days{2028y / 12 / 31};
  std::vector<Day> workingDays;  // in order
  for (Day d = lo; d <= hi; d += days{1}) {
    ASSERT_EQ(view.IsWorking(d), working(d)) << what << " " << D(d);
    if (working(d)) workingDays.push_back(d);
  }
  if (workingDays.size() < 40) return;  // moves need working days to stay inside the walked years
  const int span = (hi - lo).count();
  for (int t = 0; t < 300; ++t) {
    const Day a = lo + days{std::uniform_int_distribution<int>(0, span)(rng)};
    const Day b = a + days{std::uniform_int_distribution<int>(-10, 900)(rng)};
    int64_t expected = 0;
    for (Day d = a; d <= b && d <= hi; d += days{1}) expected += working(d);
    if (b <= hi) {
      ASSERT_EQ(view.CountWorking(a, b), expected) << what << " " << D(a) << " " << D(b);
    }
    // n working days strictly after (before) a, walked a day at a time, when the walk
    // stays within the walked years.
    const int n = std::uniform_int_distribution<int>(-15, 15)(rng);
    std::optional<Day> want;
    if (n != 0) {
      Day d = a;
      for (int k = std::abs(n); k > 0 && d > lo && d < hi;) {
        d += days{n > 0 ? 1 : -1};
        if (working(d)) --k;
        if (k == 0) want = d;
      }
    }
    if (want) {
      ASSERT_EQ(view.AddWorking(a, n), *want) << what << " " << D(a) << " " << n;
    }
    const auto at = std::upper_bound(workingDays.begin(), workingDays.end(), a);
    if (at != workingDays.end()) {
      ASSERT_EQ(view.Next(a), *at) << what << " " << D(a);
    }
  }
}

TEST(DatedWeeks, EveryAnswerFollowsTheWeekInForce) {
  std::mt19937 rng(20240601u);
  for (int round = 0; round < 30; ++round) {
    KeyModel m;
    const auto view = RandomKey(rng, m);
    Check(*view, [&](Day d) { return m.Working(d); }, rng, "dated");
  }
}

TEST(JointCalendars, ADayWorksOnlyWhenEveryMemberWorks) {
  std::mt19937 rng(20240602u);
  for (int round = 0; round < 30; ++round) {
    std::vector<KeyModel> models(2 + rng() % 2);
    std::vector<std::shared_ptr<const CalendarView>> members;
    for (KeyModel& m : models) members.push_back(RandomKey(rng, m));
    const CalendarView joint(members);
    Check(joint, [&](Day d) {
      for (const KeyModel& m : models) {
        if (!m.Working(d)) return false;
      }
      return true;
    }, rng, "joint");
  }
}

// The spans run from the first supported day to the last without a gap, two next to each
// other differ, and every day of the walked years lies in one with the week `weekOn` gives.
template <class WeekOn>
void CheckSpans(const CalendarView& view, const WeekOn& weekOn, const char* what) {
  const std::vector<hv::core::WeekSpan> spans = hv::core::WeekSpansOf(view);
  ASSERT_FALSE(spans.empty()) << what;
  EXPECT_EQ(spans.front().first, hv::core::kFirstSupportedDay) << what;
  EXPECT_EQ(spans.back().last, hv::core::kLastSupportedDay) << what;
  for (size_t i = 1; i < spans.size(); ++i) {
    ASSERT_EQ(spans[i].first, spans[i - 1].last + days{1}) << what << " span " << i;
    ASSERT_NE(spans[i].week, spans[i - 1].week) << what << " span " << i;
  }
  size_t at = 0;
  for (Day d = sys_days{2013y / 1 / 1}; d <= sys_days{2028y / 12 / 31}; d += days{1}) {
    while (spans[at].last < d) ++at;
    ASSERT_EQ(spans[at].week.Bits(), weekOn(d)) << what << " " << D(d);
  }
}

TEST(WeekSpans, TheWeeksListedAreTheWeeksInForce) {
  std::mt19937 rng(20261225u);
  for (int round = 0; round < 30; ++round) {
    std::vector<KeyModel> models(2 + rng() % 2);
    std::vector<std::shared_ptr<const CalendarView>> members;
    for (KeyModel& m : models) members.push_back(RandomKey(rng, m));
    CheckSpans(*members[0], [&](Day d) { return models[0].WeekOn(d); }, "key");
    const CalendarView joint(members);
    CheckSpans(joint, [&](Day d) {
      unsigned bits = 0x7f;
      for (const KeyModel& m : models) bits &= m.WeekOn(d);
      return bits;
    }, "joint");
  }
  // A key opened with a week of its own has that week only.
  MemoryCalendar cal;
  cal.Week(sys_days{2020y / 1 / 1}, sys_days{2021y / 12 / 31}, 0x3f);
  const CalendarView given(cal.Build(), WeekMask::FromBits(0x1f), std::function<std::u16string()>{}, false);
  const std::vector<hv::core::WeekSpan> spans = hv::core::WeekSpansOf(given);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].week.Bits(), 0x1fu);
}

}  // namespace
}  // namespace hvtest
