// The calendar a host asks against a plain day-by-day model written here, on random rows
// made in memory (impossible dates, shared days, transfers of both kinds on one day, short
// days on days off among them) and random weeks, the empty and the full one included:
// every answer of the model is a walk over days it classifies one at a time from the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/calendar_view.h"
#include "core/working_norm.h"
#include "memory_calendar.h"

namespace hvtest {
namespace {

using namespace std::chrono;
using hv::core::CalendarView;
using hv::core::Convention;
using hv::core::Day;
using hv::core::DayKind;

// HV_TEST_SEED replaces the seed, to search further by hand.
unsigned Seed() {
  const char* seed = std::getenv("HV_TEST_SEED");
  return seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 20270301u;
}

// ---- The model ----

struct HolidayRule {
  int day, month, from, to;
};
struct Transfer {
  Day day;
  bool working;
};
struct Short {
  Day day;
  bool partDay;
  double amount;  // hours cut, or the share of the day
};

// Rows are named by their index in the order they were added: holidays, then transfers,
// then short days.
struct Rows {
  std::vector<HolidayRule> holidays;
  std::vector<Transfer> transfers;
  std::vector<Short> shorts;  // sorted by day
  unsigned week = 0;          // bit 0 Monday

  static std::u16string Key(size_t i) {
    const std::string s = "r" + std::to_string(i);
    return std::u16string(s.begin(), s.end());
  }
};

class Model {
 public:
  // Walks end at lo and hi.
  explicit Model(const Rows& rows, Day lo = kFirst, Day hi = kLast) : r_(rows), lo_(lo), hi_(hi) {}

  bool ByWeek(Day d) const { return (r_.week >> (weekday{d}.iso_encoding() - 1)) & 1u; }
  std::optional<size_t> HolidayRow(Day d) const {
    const year_month_day ymd{d};
    for (size_t i = 0; i < r_.holidays.size(); ++i) {
      const HolidayRule& h = r_.holidays[i];
      if (static_cast<unsigned>(ymd.day()) == static_cast<unsigned>(h.day) &&
          static_cast<unsigned>(ymd.month()) == static_cast<unsigned>(h.month) &&
          int{ymd.year()} >= h.from && int{ymd.year()} <= h.to) {
        return i;
      }
    }
    return std::nullopt;
  }
  std::optional<size_t> TransferRow(Day d, bool working) const {
    for (size_t i = 0; i < r_.transfers.size(); ++i) {
      if (r_.transfers[i].day == d && r_.transfers[i].working == working) {
        return r_.holidays.size() + i;
      }
    }
    return std::nullopt;
  }
  // The week, then a holiday makes the day off, a transferred working day working, a
  // transferred day off off.
  bool Working(Day d) const {
    bool working = ByWeek(d);
    if (HolidayRow(d)) working = false;
    if (TransferRow(d, true)) working = true;
    if (TransferRow(d, false)) working = false;
    return working;
  }

  // The first working day from d on in the direction of step, within the model's years.
  std::optional<Day> Walk(Day d, int step) const {
    for (; d >= lo_ && d <= hi_; d += days{step}) {
      if (Working(d)) return d;
    }
    return std::nullopt;
  }
  std::optional<Day> Adjust(Day d, Convention c) const {
    auto month = [](Day x) {
      const year_month_day ymd{x};
      return ymd.year() / ymd.month();
    };
    const std::optional<Day> f = Walk(d, 1), p = Walk(d, -1);
    switch (c) {
      case Convention::Unadjusted: return d;
      case Convention::Following: return f;
      case Convention::Preceding: return p;
      case Convention::ModifiedFollowing:
        if (!f) return std::nullopt;
        return month(*f) == month(d) ? f : p;
      case Convention::ModifiedPreceding:
        if (!p) return std::nullopt;
        return month(*p) == month(d) ? p : f;
      case Convention::Nearest:
        if (!f || !p) return f ? f : p;
        return *f - d <= d - *p ? f : p;
    }
    return std::nullopt;
  }
  std::optional<Day> Add(Day from, int n) const {
    if (n == 0) return Walk(from, 1);
    const int step = n > 0 ? 1 : -1;
    std::optional<Day> d = from;
    for (int k = std::abs(n); k > 0 && d; --k) d = Walk(*d + days{step}, step);
    return d;
  }

  DayKind Kind(Day d, std::optional<size_t>& row) const {
    const bool byWeek = ByWeek(d);
    const auto holiday = HolidayRow(d), work = TransferRow(d, true), off = TransferRow(d, false);
    row.reset();
    if (off) {
      row = off;
      return DayKind::TransferredOff;
    }
    if (work && (!byWeek || holiday)) {
      row = work;
      return DayKind::TransferredWork;
    }
    if (holiday) {
      row = holiday;
      return DayKind::Holiday;
    }
    row = work;
    return byWeek ? DayKind::Working : DayKind::Weekend;
  }

  // The first short day on d, when d is working within the rows' years (beyond them only
  // the week counts): it shortens the day, and names it when nothing else does.
  const Short* ShortOn(Day d, std::optional<size_t>& row) const {
    if (!Working(d) || !InYears(d)) return nullptr;
    for (size_t i = 0; i < r_.shorts.size(); ++i) {
      if (r_.shorts[i].day != d) continue;
      if (!row) row = r_.holidays.size() + r_.transfers.size() + i;
      return &r_.shorts[i];
    }
    return nullptr;
  }

  double Hours(Day a, Day b, double weekHours, int64_t& working, int64_t& shortened) const {
    int perWeek = 0;
    for (int i = 0; i < 7; ++i) perWeek += (r_.week >> i) & 1;
    const double dayHours = perWeek ? weekHours / perWeek : 0.0;
    working = shortened = 0;
    for (Day d = a; d <= b; d += days{1}) working += Working(d);
    double hours = static_cast<double>(working) * dayHours;
    for (const Short& s : r_.shorts) {
      if (s.day < a || s.day > b || !Working(s.day) || !InYears(s.day)) continue;
      if (s.partDay) {
        hours -= s.amount * dayHours;
      } else {
        ++shortened;
        hours -= std::min(s.amount, dayHours);
      }
    }
    return std::round(hours * 600) / 600;
  }

  // The years of the rows: a holiday's where its date can exist, a transfer's.
  std::optional<std::pair<int, int>> Years() const {
    std::optional<std::pair<int, int>> years;
    auto reach = [&](int a, int b) {
      if (!years) years = {a, b};
      years->first = std::min(years->first, a);
      years->second = std::max(years->second, b);
    };
    for (const HolidayRule& h : r_.holidays) {
      const bool exists = h.month >= 1 && h.month <= 12 && h.day >= 1 &&
                          static_cast<unsigned>(h.day) <=
                              static_cast<unsigned>((year{2000} / month{static_cast<unsigned>(h.month)} / last).day());
      if (exists && h.from <= h.to) reach(h.from, h.to);
    }
    for (const Transfer& t : r_.transfers) {
      const int y = int{year_month_day{t.day}.year()};
      reach(y, y);
    }
    return years;
  }
  bool InYears(Day d) const {
    const auto years = Years();
    const int y = int{year_month_day{d}.year()};
    return years && y >= years->first && y <= years->second;
  }

  static constexpr Day kFirst = sys_days{year{2000} / 1 / 1};
  static constexpr Day kLast = sys_days{year{2045} / 12 / 31};

 private:
  const Rows& r_;
  Day lo_, hi_;
};

// ---- Random rows ----

using Rng = std::mt19937;
int Pick(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

Rows RandomRows(Rng& rng) {
  Rows r;
  const Day base = Ymd(2019, 1, 1);
  for (int i = Pick(rng, 0, 14); i > 0; --i) {
    HolidayRule h{Pick(rng, 1, 28), Pick(rng, 1, 12), Pick(rng, 2017, 2027), 0};
    h.to = h.from + Pick(rng, -1, 6);
    if (Pick(rng, 0, 8) == 0) h.day = Pick(rng, 29, 31);  // 29 February, 31 April, ...
    r.holidays.push_back(h);
    if (Pick(rng, 0, 5) == 0) r.holidays.push_back({h.day, h.month, h.from + 1, h.to + 2});
  }
  for (int i = Pick(rng, 0, 40); i > 0; --i) {
    const Day d = base + days{Pick(rng, 0, 7 * 365)};
    r.transfers.push_back({d, Pick(rng, 0, 1) == 1});
    if (Pick(rng, 0, 6) == 0) r.transfers.push_back({d, Pick(rng, 0, 1) == 1});
  }
  for (int i = Pick(rng, 0, 12); i > 0; --i) {
    const bool part = Pick(rng, 0, 2) == 0;
    r.shorts.push_back({base + days{Pick(rng, 0, 7 * 365)}, part,
                        part ? Pick(rng, 1, 3) / 4.0 : Pick(rng, 1, 4) / 2.0});
  }
  std::stable_sort(r.shorts.begin(), r.shorts.end(),
                   [](const Short& a, const Short& b) { return a.day < b.day; });
  const int week = Pick(rng, 0, 9);
  r.week = week == 0 ? 0u : week == 1 ? 0x7Fu : static_cast<unsigned>(Pick(rng, 1, 126));
  return r;
}

std::shared_ptr<const hv::core::Calendar> Compile(const Rows& r) {
  MemoryCalendar c;
  size_t key = 0;
  for (const HolidayRule& h : r.holidays) c.Holiday(Rows::Key(key++), h.day, h.month, h.from, h.to);
  for (const Transfer& t : r.transfers) {
    t.working ? c.WorkingTransfer(Rows::Key(key++), t.day) : c.OffTransfer(Rows::Key(key++), t.day);
  }
  for (const Short& s : r.shorts) {
    s.partDay ? c.PartDay(Rows::Key(key++), s.day, s.amount) : c.ShortDay(Rows::Key(key++), s.day, s.amount);
  }
  return c.Build();
}

std::string Text(Day d) {
  const year_month_day ymd{d};
  return std::to_string(int{ymd.year()}) + "-" + std::to_string(unsigned{ymd.month()}) + "-" +
         std::to_string(unsigned{ymd.day()});
}

// The view's answer, or none when it raised HV_ERR_LIMIT.
template <class Call>
std::optional<Day> OrLimit(Call call) {
  try {
    return call();
  } catch (const hv::Error& e) {
    EXPECT_EQ(e.kind(), hv::ErrorKind::Limit) << e.what();
    return std::nullopt;
  }
}

TEST(CalendarViewDifferential, RandomRowsAndWeeks) {
  Rng rng(Seed());
  for (int calendar = 0; calendar < 40; ++calendar) {
    const Rows rows = RandomRows(rng);
    const Model model(rows);
    const CalendarView view(Compile(rows), hv::core::WeekMask::FromBits(rows.week));
    SCOPED_TRACE("calendar " + std::to_string(calendar) + " week " + std::to_string(rows.week));

    const auto years = model.Years();
    ASSERT_EQ(view.HasCoverage(), years.has_value());
    if (years) {
      EXPECT_EQ(view.FirstYear(), years->first);
      EXPECT_EQ(view.LastYear(), years->second);
    }
    // Every day of the rows' years and a year around them, one at a time.
    const Day from = Ymd(2015, 1, 1), to = Ymd(2029, 12, 31);
    for (Day d = from; d <= to; d += days{1}) {
      std::optional<size_t> row;
      const DayKind kind = model.Kind(d, row);
      const Short* cut = model.ShortOn(d, row);
      const hv::core::DayInfo info = view.Describe(d);
      ASSERT_EQ(view.IsWorking(d), model.Working(d)) << Text(d);
      ASSERT_EQ(info.working, model.Working(d)) << Text(d);
      ASSERT_EQ(info.kind, kind) << Text(d);
      ASSERT_EQ(info.row, row) << Text(d);
      ASSERT_EQ(info.shortened, cut && !cut->partDay) << Text(d);
      ASSERT_EQ(info.hoursCut, cut && !cut->partDay ? cut->amount : 0.0) << Text(d);
      ASSERT_EQ(info.partDay, cut && cut->partDay ? cut->amount : 0.0) << Text(d);
    }
    for (int q = 0; q < 60; ++q) {
      const Day a = from + days{Pick(rng, 0, (to - from).count())};
      const Day b = a + days{Pick(rng, -5, 800)};
      SCOPED_TRACE(Text(a) + " .. " + Text(b));
      const hv::core::PeriodCounts counts = view.Count(a, b);
      int64_t working = 0, holidays = 0;
      for (Day d = a; d <= b; d += days{1}) {
        working += model.Working(d);
        holidays += !model.Working(d) && model.ByWeek(d);
      }
      EXPECT_EQ(counts.workingDays, working);
      EXPECT_EQ(counts.holidays, holidays);
      EXPECT_EQ(counts.calendarDays, b < a ? 0 : (b - a).count() + 1);
      EXPECT_EQ(view.CountWorking(a, b), working);

      const double weekHours = std::vector<double>{40, 36, 24, 2.5, 0}[Pick(rng, 0, 4)];
      int64_t normDays = 0, shortened = 0;
      const double hours = model.Hours(a, b, weekHours, normDays, shortened);
      const hv::core::WorkingNorm norm = hv::core::NormOf(view, a, b, weekHours);
      EXPECT_EQ(norm.workingDays, normDays);
      EXPECT_EQ(norm.shortenedDays, shortened);
      EXPECT_DOUBLE_EQ(norm.hours, hours) << weekHours;

      const Convention c = static_cast<Convention>(Pick(rng, 0, 5));
      EXPECT_EQ(OrLimit([&] { return view.Adjust(a, c); }), model.Adjust(a, c))
          << "convention " << static_cast<int>(c);
      // Moves within the rows' years and, up to 500 weeks, moves that leave them.
      const int reach = q % 4 == 0 ? std::max(300, 500 * std::popcount(rows.week)) : 300;
      const int n = Pick(rng, -reach, reach);
      EXPECT_EQ(OrLimit([&] { return view.AddWorking(a, n); }), model.Add(a, n)) << "n " << n;
      EXPECT_EQ(OrLimit([&] { return view.Next(a); }), model.Walk(a + days{1}, 1));
      EXPECT_EQ(OrLimit([&] { return view.Prev(a); }), model.Walk(a - days{1}, -1));
    }
    if (HasFailure()) return;  // one calendar's first mismatch says enough
  }
}

// The view's moved day, or none when the move would leave the supported years.
std::optional<Day> MovedOrOutside(const CalendarView& view, Day from, int n) {
  try {
    return view.AddWorking(from, n);
  } catch (const hv::Error& e) {
    EXPECT_EQ(e.kind(), hv::ErrorKind::Argument) << e.what();
    return std::nullopt;
  }
}

// Far from the rows, where only the week counts: at the first and last supported days,
// centuries before and after the rows, and across the rows' years from either side. The
// model walks every day up to 0100-01-01 and 9999-12-31.
TEST(CalendarViewDifferential, FarFromTheRows) {
  Rng rng(Seed() + 7);
  const Day first = sys_days{year{100} / 1 / 1}, last = sys_days{year{9999} / 12 / 31};
  for (int calendar = 0; calendar < 24; ++calendar) {
    Rows rows = RandomRows(rng);
    // A week that works some day, so that every walk ends; now and then one day a week.
    if (rows.week == 0 || calendar % 4 == 0) rows.week = 1u << Pick(rng, 0, 6);
    const Model model(rows, first, last);
    const CalendarView view(Compile(rows), hv::core::WeekMask::FromBits(rows.week));
    SCOPED_TRACE("calendar " + std::to_string(calendar) + " week " + std::to_string(rows.week));
    for (int q = 0; q < 100; ++q) {
      Day a;
      switch (q % 5) {
        case 0: a = first + days{Pick(rng, 0, 30)}; break;
        case 1: a = last - days{Pick(rng, 0, 30)}; break;
        case 2: a = Ymd(2012, 1, 1) + days{Pick(rng, 0, 24 * 365)}; break;
        case 3: a = Ymd(Pick(rng, 101, 1990), 1, 1) + days{Pick(rng, 0, 364)}; break;
        default: a = Ymd(Pick(rng, 2050, 9990), 1, 1) + days{Pick(rng, 0, 364)}; break;
      }
      SCOPED_TRACE(Text(a));
      int n = q % 7 == 2 ? Pick(rng, -2500, 2500) : Pick(rng, -80, 80);
      if (n == 0) n = 1;  // a move of 0 is Following, which the conventions check
      EXPECT_EQ(MovedOrOutside(view, a, n), model.Add(a, n)) << "n " << n;
      EXPECT_EQ(OrLimit([&] { return view.Next(a); }),
                a < last ? model.Walk(a + days{1}, 1) : std::nullopt);
      EXPECT_EQ(OrLimit([&] { return view.Prev(a); }),
                a > first ? model.Walk(a - days{1}, -1) : std::nullopt);
      for (int c = 0; c <= 5; ++c) {
        const Convention convention = static_cast<Convention>(c);
        EXPECT_EQ(OrLimit([&] { return view.Adjust(a, convention); }), model.Adjust(a, convention))
            << "convention " << c;
      }
      const Day b = std::min(last, a + days{Pick(rng, -3, 3000)});
      int64_t working = 0, holidays = 0;
      for (Day d = a; d <= b; d += days{1}) {
        working += model.Working(d);
        holidays += !model.Working(d) && model.ByWeek(d);
      }
      const hv::core::PeriodCounts counts = view.Count(a, b);
      EXPECT_EQ(counts.workingDays, working) << Text(a) << " .. " << Text(b);
      EXPECT_EQ(counts.holidays, holidays) << Text(a) << " .. " << Text(b);
      EXPECT_EQ(view.CountWorking(a, b), working) << Text(a) << " .. " << Text(b);
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace hvtest
