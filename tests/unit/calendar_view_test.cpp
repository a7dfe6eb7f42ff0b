// The calendar a host asks, on rows made in memory: Russia's production calendar of 2024
// (with the New Year holidays of 2025) for worked examples of the conventions and moves,
// and one-fault rows for the kinds of days.
#include "core/calendar_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "core/working_norm.h"
#include "memory_calendar.h"

namespace hvtest {
namespace {

using hv::ErrorKind;
using hv::core::CalendarView;
using hv::core::Convention;
using hv::core::Day;
using hv::core::DayKind;
using hv::core::WeekMask;

const WeekMask kMondayToFriday = WeekMask::FromPattern("1111100");

// The holidays of the Labour Code and the transfers of the 2024 decree, with the
// shortened pre-holiday days.
MemoryCalendar Russia2024() {
  MemoryCalendar ru;
  for (int day = 1; day <= 8; ++day) ru.Holiday(u"newyear" + std::u16string(1, u'0' + day), day, 1, 2024, 2025);
  ru.Holiday(u"defender", 23, 2, 2024, 2025).Holiday(u"women", 8, 3, 2024, 2025);
  ru.Holiday(u"labour", 1, 5, 2024, 2025).Holiday(u"victory", 9, 5, 2024, 2025);
  ru.Holiday(u"russia", 12, 6, 2024, 2025).Holiday(u"unity", 4, 11, 2024, 2025);
  for (Day d : {Ymd(2024, 4, 27), Ymd(2024, 11, 2), Ymd(2024, 12, 28)}) ru.WorkingTransfer(u"sat", d);
  for (Day d : {Ymd(2024, 4, 29), Ymd(2024, 4, 30), Ymd(2024, 5, 10), Ymd(2024, 12, 30),
                Ymd(2024, 12, 31)}) {
    ru.OffTransfer(u"bridge", d);
  }
  for (Day d : {Ymd(2024, 2, 22), Ymd(2024, 3, 7), Ymd(2024, 5, 8), Ymd(2024, 6, 11),
                Ymd(2024, 11, 2)}) {
    ru.ShortDay(u"eve", d, 1);
  }
  return ru;
}

std::string Text(Day d) {
  const std::chrono::year_month_day ymd{d};
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return out;
}

ErrorKind KindOfFailure(const std::function<void()>& call) {
  try {
    call();
  } catch (const hv::Error& e) {
    return e.kind();
  }
  ADD_FAILURE() << "no error";
  return ErrorKind::Internal;
}

TEST(CalendarView, ConventionsOnRussia2024) {
  const CalendarView ru(Russia2024().Build(), kMondayToFriday);
  struct Case {
    Day day;
    Convention convention;
    Day want;
  } cases[] = {
      {Ymd(2024, 6, 30), Convention::Unadjusted, Ymd(2024, 6, 30)},
      // Sunday before two transferred days off and May Day.
      {Ymd(2024, 4, 28), Convention::Following, Ymd(2024, 5, 2)},
      {Ymd(2024, 4, 28), Convention::ModifiedFollowing, Ymd(2024, 4, 27)},  // a Saturday worked
      {Ymd(2024, 6, 30), Convention::ModifiedFollowing, Ymd(2024, 6, 28)},
      {Ymd(2024, 12, 29), Convention::Following, Ymd(2025, 1, 9)},  // past the New Year holidays
      {Ymd(2024, 12, 29), Convention::ModifiedFollowing, Ymd(2024, 12, 28)},
      {Ymd(2024, 5, 1), Convention::Preceding, Ymd(2024, 4, 27)},
      {Ymd(2024, 5, 1), Convention::ModifiedPreceding, Ymd(2024, 5, 2)},
      {Ymd(2024, 9, 1), Convention::ModifiedPreceding, Ymd(2024, 9, 2)},
      {Ymd(2025, 1, 5), Convention::Preceding, Ymd(2024, 12, 28)},
      {Ymd(2025, 1, 5), Convention::ModifiedPreceding, Ymd(2025, 1, 9)},
      {Ymd(2024, 6, 12), Convention::Nearest, Ymd(2024, 6, 13)},  // a tie goes forward
      {Ymd(2024, 6, 29), Convention::Nearest, Ymd(2024, 6, 28)},
      {Ymd(2024, 6, 30), Convention::Nearest, Ymd(2024, 7, 1)},
      {Ymd(2024, 3, 8), Convention::Nearest, Ymd(2024, 3, 7)},
      {Ymd(2024, 5, 1), Convention::Nearest, Ymd(2024, 5, 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(ru.Adjust(c.day, c.convention)), Text(c.want))
        << Text(c.day) << " convention " << static_cast<int>(c.convention);
  }
  // A working day stays whatever the convention: a Saturday worked by transfer too.
  for (int c = 0; c <= 5; ++c) {
    EXPECT_EQ(ru.Adjust(Ymd(2024, 11, 2), static_cast<Convention>(c)), Ymd(2024, 11, 2)) << c;
  }
}

TEST(CalendarView, MovesBothWaysOnRussia2024) {
  const CalendarView ru(Russia2024().Build(), kMondayToFriday);
  struct Case {
    Day from;
    int64_t n;
    Day want;
  } cases[] = {
      {Ymd(2025, 1, 1), -1, Ymd(2024, 12, 28)},  // as calendar.h tells it
      {Ymd(2024, 4, 26), 1, Ymd(2024, 4, 27)},
      {Ymd(2024, 4, 26), 2, Ymd(2024, 5, 2)},
      {Ymd(2024, 5, 2), -1, Ymd(2024, 4, 27)},
      {Ymd(2024, 5, 2), -2, Ymd(2024, 4, 26)},
      {Ymd(2024, 5, 8), 1, Ymd(2024, 5, 13)},  // Victory Day, then a transferred day off
      {Ymd(2024, 5, 13), -1, Ymd(2024, 5, 8)},
      {Ymd(2024, 4, 28), 0, Ymd(2024, 5, 2)},  // none: following
      {Ymd(2024, 6, 27), 0, Ymd(2024, 6, 27)},
      {Ymd(2024, 1, 1), 247, Ymd(2024, 12, 27)},  // the 248 working days of the year
      {Ymd(2024, 12, 31), -248, Ymd(2024, 1, 9)},
      // Past the rows only the week counts.
      {Ymd(2025, 12, 31), 2, Ymd(2026, 1, 2)},
      {Ymd(2026, 1, 5), -3, Ymd(2025, 12, 31)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(ru.AddWorking(c.from, c.n)), Text(c.want)) << Text(c.from) << " " << c.n;
  }
  EXPECT_EQ(ru.Next(Ymd(2024, 4, 26)), Ymd(2024, 4, 27));
  EXPECT_EQ(ru.Next(Ymd(2024, 4, 27)), Ymd(2024, 5, 2));
  EXPECT_EQ(ru.Prev(Ymd(2024, 5, 2)), Ymd(2024, 4, 27));
  EXPECT_EQ(ru.Prev(Ymd(2025, 1, 9)), Ymd(2024, 12, 28));
}

TEST(CalendarView, MovesThatCannotBeMade) {
  const CalendarView ru(Russia2024().Build(), kMondayToFriday);
  const CalendarView none(Russia2024().Build(), WeekMask::FromBits(0));
  const CalendarView sundays(Russia2024().Build(), WeekMask::FromPattern("0000001"));
  const CalendarView nothing(MemoryCalendar().Build(), WeekMask::FromBits(0));
  EXPECT_EQ(KindOfFailure([&] { ru.AddWorking(Ymd(9999, 12, 1), 40); }), ErrorKind::Argument);
  EXPECT_EQ(KindOfFailure([&] { ru.AddWorking(Ymd(2024, 1, 1), 4'000'001); }), ErrorKind::Argument);
  EXPECT_EQ(KindOfFailure([&] { none.AddWorking(Ymd(2030, 1, 1), 1); }), ErrorKind::Limit);
  EXPECT_EQ(KindOfFailure([&] { none.AddWorking(Ymd(2030, 1, 1), -4'000'001); }),
            ErrorKind::Argument);
  EXPECT_EQ(KindOfFailure([&] { ru.Next(hv::core::kLastSupportedDay); }), ErrorKind::Limit);
  EXPECT_EQ(KindOfFailure([&] { ru.Prev(hv::core::kFirstSupportedDay); }), ErrorKind::Limit);
  // 9999-12-31 is a Friday and 0100-01-01 a Friday: no Sunday lies between them and the ends.
  EXPECT_EQ(KindOfFailure([&] { sundays.Adjust(Ymd(9999, 12, 27), Convention::Following); }),
            ErrorKind::Limit);
  EXPECT_EQ(KindOfFailure([&] { sundays.Adjust(Ymd(100, 1, 1), Convention::Preceding); }),
            ErrorKind::Limit);
  EXPECT_EQ(sundays.Adjust(Ymd(9999, 12, 27), Convention::Nearest), Ymd(9999, 12, 26));
  for (int c = 1; c <= 5; ++c) {
    EXPECT_EQ(KindOfFailure([&] { nothing.Adjust(Ymd(2030, 1, 1), static_cast<Convention>(c)); }),
              ErrorKind::Limit)
        << c;
  }
  // A week without working days still has the Saturdays worked by transfer.
  EXPECT_EQ(none.AddWorking(Ymd(2024, 1, 1), 2), Ymd(2024, 11, 2));
  EXPECT_EQ(none.Adjust(Ymd(2024, 5, 1), Convention::Nearest), Ymd(2024, 4, 27));
  EXPECT_EQ(none.Adjust(Ymd(2030, 1, 1), Convention::Preceding), Ymd(2024, 12, 28));
}

TEST(CalendarView, CountsAndCoverage) {
  const CalendarView ru(Russia2024().Build(), kMondayToFriday);
  const hv::core::PeriodCounts year = ru.Count(Ymd(2024, 1, 1), Ymd(2024, 12, 31));
  EXPECT_EQ(year.calendarDays, 366);
  EXPECT_EQ(year.workingDays, 248);
  EXPECT_EQ(year.daysOff, 118);
  EXPECT_EQ(year.holidays, 17);  // 12 holidays and 5 transferred days off on weekdays
  EXPECT_EQ(year.weeks, 52);
  const hv::core::PeriodCounts reversed = ru.Count(Ymd(2024, 2, 1), Ymd(2024, 1, 31));
  EXPECT_EQ(reversed.calendarDays, 0);
  EXPECT_EQ(reversed.workingDays, 0);

  // Without a record of coverage the rows' years count; with one, the record.
  EXPECT_EQ(ru.FirstYear(), 2024);
  EXPECT_EQ(ru.LastYear(), 2025);
  EXPECT_TRUE(ru.Covers(Ymd(2025, 12, 31), Ymd(2024, 1, 1)));
  EXPECT_FALSE(ru.Covers(Ymd(2023, 12, 31), Ymd(2024, 6, 1)));
  EXPECT_FALSE(ru.Covers(Ymd(2024, 6, 1), Ymd(2026, 1, 1)));
  const CalendarView recorded(Russia2024().Covering(2020, 2024).Build(), kMondayToFriday);
  EXPECT_TRUE(recorded.Covers(Ymd(2020, 1, 1), Ymd(2024, 12, 31)));
  EXPECT_FALSE(recorded.Covers(Ymd(2025, 1, 1), Ymd(2025, 1, 1)));
  const CalendarView empty(MemoryCalendar().Build(), kMondayToFriday);
  EXPECT_FALSE(empty.HasCoverage());
  EXPECT_FALSE(empty.Covers(Ymd(2024, 1, 1), Ymd(2024, 1, 1)));
  EXPECT_EQ(empty.AddWorking(Ymd(2024, 1, 1), 5), Ymd(2024, 1, 8));
}

// Beyond the recorded years only the week counts, whatever the rows say: Russia's rows reach
// 2025, the record ends with 2024.
TEST(CalendarView, BeyondTheRecordedYearsOnlyTheWeek) {
  MemoryCalendar rows = Russia2024();
  rows.ShortDay(u"eve", Ymd(2025, 3, 7), 1).Covering(2023, 2024);
  const CalendarView ru(rows.Build(), kMondayToFriday);
  EXPECT_TRUE(ru.IsWorking(Ymd(2025, 1, 1)));  // New Year's Day of the rows
  EXPECT_FALSE(ru.IsWorking(Ymd(2024, 1, 1)));
  const hv::core::PeriodCounts firstWeek = ru.Count(Ymd(2025, 1, 1), Ymd(2025, 1, 8));
  EXPECT_EQ(firstWeek.workingDays, 6);
  EXPECT_EQ(firstWeek.holidays, 0);
  const hv::core::PeriodCounts acrossTheEnd = ru.Count(Ymd(2024, 12, 27), Ymd(2025, 1, 3));
  EXPECT_EQ(acrossTheEnd.workingDays, 5);  // 27 and 28 (a worked Saturday), 1, 2, 3 January
  EXPECT_EQ(acrossTheEnd.holidays, 2);     // the bridge days of 30 and 31 December
  // After the worked Saturday the bridge days, then the week's 1 January.
  EXPECT_EQ(ru.AddWorking(Ymd(2024, 12, 28), 1), Ymd(2025, 1, 1));
  EXPECT_EQ(ru.AddWorking(Ymd(2025, 1, 2), -2), Ymd(2024, 12, 28));
  EXPECT_EQ(ru.Adjust(Ymd(2024, 12, 29), Convention::Following), Ymd(2025, 1, 1));
  const hv::core::DayInfo newYear = ru.Describe(Ymd(2025, 1, 1));
  EXPECT_EQ(newYear.kind, DayKind::Working);
  EXPECT_FALSE(newYear.row);
  const hv::core::DayInfo eve = ru.Describe(Ymd(2025, 3, 7));
  EXPECT_FALSE(eve.shortened);
  EXPECT_FALSE(eve.row);
  EXPECT_EQ(hv::core::NormOf(ru, Ymd(2025, 3, 3), Ymd(2025, 3, 9), 40).hours, 40.0);
  // Within the record, before the rows: the week alone, and covered.
  EXPECT_TRUE(ru.IsWorking(Ymd(2023, 2, 23)));
  EXPECT_TRUE(ru.Covers(Ymd(2023, 1, 1), Ymd(2024, 12, 31)));
  EXPECT_FALSE(ru.Covers(Ymd(2024, 12, 31), Ymd(2025, 1, 1)));
}

// Each kind with the row behind it, on rows where one layer meets another.
TEST(CalendarView, KindsAndTheirRows) {
  MemoryCalendar z;
  z.Holiday(u"labour", 1, 5, 2024, 2024).Holiday(u"labour-too", 1, 5, 2020, 2030);
  z.Holiday(u"newyear", 1, 1, 2024, 2025);
  z.Holiday(u"victory", 9, 5, 2024, 2024);
  z.WorkingTransfer(u"worked-sat", Ymd(2024, 4, 27));
  z.WorkingTransfer(u"worked-holiday", Ymd(2024, 5, 9));   // a Thursday holiday
  z.WorkingTransfer(u"worked-anyway", Ymd(2024, 6, 3));    // a Monday: changes nothing
  z.OffTransfer(u"off-monday", Ymd(2024, 4, 29));
  z.OffTransfer(u"off-holiday", Ymd(2025, 1, 1));          // a Wednesday holiday
  z.WorkingTransfer(u"worked-then-off", Ymd(2024, 7, 6));  // a Saturday, worked and then off
  z.OffTransfer(u"off-after-worked", Ymd(2024, 7, 6));
  z.ShortDay(u"eve", Ymd(2024, 4, 27), 1);      // on a Saturday worked by transfer
  z.ShortDay(u"short-off", Ymd(2024, 4, 29), 1);  // on a day off: not shortened
  z.ShortDay(u"short-thu", Ymd(2024, 6, 13), 2);
  z.PartDay(u"half", Ymd(2024, 12, 31), 0.5);
  const CalendarView view(z.Build(), kMondayToFriday);
  struct Case {
    Day day;
    DayKind kind;
    bool working;
    const char16_t* row;  // nullptr: none
    bool shortened;
    double partDay;
  } cases[] = {
      {Ymd(2024, 5, 1), DayKind::Holiday, false, u"labour", false, 0},  // the first row of the day
      {Ymd(2025, 5, 1), DayKind::Holiday, false, u"labour-too", false, 0},
      {Ymd(2024, 4, 27), DayKind::TransferredWork, true, u"worked-sat", true, 0},
      {Ymd(2024, 5, 9), DayKind::TransferredWork, true, u"worked-holiday", false, 0},
      {Ymd(2024, 6, 3), DayKind::Working, true, u"worked-anyway", false, 0},
      {Ymd(2024, 4, 29), DayKind::TransferredOff, false, u"off-monday", false, 0},
      {Ymd(2025, 1, 1), DayKind::TransferredOff, false, u"off-holiday", false, 0},
      {Ymd(2024, 7, 6), DayKind::TransferredOff, false, u"off-after-worked", false, 0},
      {Ymd(2024, 6, 13), DayKind::Working, true, u"short-thu", true, 0},
      {Ymd(2024, 12, 31), DayKind::Working, true, u"half", false, 0.5},
      {Ymd(2024, 6, 29), DayKind::Weekend, false, nullptr, false, 0},
      {Ymd(2024, 6, 27), DayKind::Working, true, nullptr, false, 0},
      {Ymd(2040, 1, 1), DayKind::Weekend, false, nullptr, false, 0},  // past the rows
      {Ymd(2040, 1, 2), DayKind::Working, true, nullptr, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.day));
    const hv::core::DayInfo info = view.Describe(c.day);
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(info.working, c.working);
    EXPECT_EQ(info.working, view.IsWorking(c.day));
    ASSERT_EQ(info.row.has_value(), c.row != nullptr);
    if (c.row) {
      EXPECT_TRUE(view.Compiled().Key(*info.row) == c.row);
    }
    EXPECT_EQ(info.Special(), c.row != nullptr || c.kind == DayKind::Holiday);
    EXPECT_EQ(info.shortened, c.shortened);
    EXPECT_EQ(info.hoursCut, c.day == Ymd(2024, 6, 13) ? 2.0 : c.shortened ? 1.0 : 0.0);
    EXPECT_EQ(info.partDay, c.partDay);
  }
}

}  // namespace
}  // namespace hvtest
