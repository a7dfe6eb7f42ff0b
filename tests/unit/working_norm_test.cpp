// Working-time norms on rows made in memory: Russia's 2024 (the norms of calendar.h), and a
// month with a shortened and a part-day day for the rules of the cuts.
#include "core/working_norm.h"

#include <gtest/gtest.h>

#include <limits>

#include "memory_calendar.h"

namespace hvtest {
namespace {

using hv::core::CalendarView;
using hv::core::NormOf;
using hv::core::WeekMask;
using hv::core::WorkingNorm;

const WeekMask kMondayToFriday = WeekMask::FromPattern("1111100");

TEST(WorkingNorm, Russia2024) {
  MemoryCalendar ru;
  for (int day = 1; day <= 8; ++day) ru.Holiday(u"newyear", day, 1, 2024, 2024);
  for (auto [day, month] : {std::pair{23, 2}, {8, 3}, {1, 5}, {9, 5}, {12, 6}, {4, 11}}) {
    ru.Holiday(u"holiday", day, month, 2024, 2024);
  }
  for (auto d : {Ymd(2024, 4, 27), Ymd(2024, 11, 2), Ymd(2024, 12, 28)}) ru.WorkingTransfer(u"sat", d);
  for (auto d : {Ymd(2024, 4, 29), Ymd(2024, 4, 30), Ymd(2024, 5, 10), Ymd(2024, 12, 30),
                 Ymd(2024, 12, 31)}) {
    ru.OffTransfer(u"bridge", d);
  }
  for (auto d : {Ymd(2024, 2, 22), Ymd(2024, 3, 7), Ymd(2024, 5, 8), Ymd(2024, 6, 11),
                 Ymd(2024, 11, 2)}) {
    ru.ShortDay(u"eve", d, 1);
  }
  const CalendarView view(ru.Build(), kMondayToFriday);
  const struct {
    double weekHours, hours;
  } cases[] = {{40, 1979}, {36, 1780.6}, {24, 1185.4}};
  for (const auto& c : cases) {
    const WorkingNorm norm = NormOf(view, Ymd(2024, 1, 1), Ymd(2024, 12, 31), c.weekHours);
    EXPECT_EQ(norm.workingDays, 248);
    EXPECT_EQ(norm.shortenedDays, 5);
    EXPECT_DOUBLE_EQ(norm.hours, c.hours) << c.weekHours;
    EXPECT_FALSE(norm.withoutShortDays);
  }
}

// April 2024 of a five-day week: 22 weekdays, two of them off by transfer, one Saturday
// worked: 21 working days. A shortened day cuts its hours, at most the day's own; a part-day
// day its share of the day; a short day that is off cuts nothing.
TEST(WorkingNorm, CutsOfShortenedAndPartDays) {
  MemoryCalendar z;
  z.WorkingTransfer(u"sat", Ymd(2024, 4, 27));
  z.OffTransfer(u"off", Ymd(2024, 4, 29)).OffTransfer(u"off", Ymd(2024, 4, 30));
  z.PartDay(u"half", Ymd(2024, 4, 12), 0.5);
  z.ShortDay(u"eve", Ymd(2024, 4, 26), 1);
  z.ShortDay(u"short-off", Ymd(2024, 4, 30), 1);
  const CalendarView view(z.Build(), kMondayToFriday);
  const struct {
    double weekHours, hours;
  } cases[] = {
      {40, 21 * 8 - 1 - 4},     // 163
      {36, 151.2 - 1 - 3.6},    // 146.6
      {2.5, 10.5 - 0.5 - 0.25}, // the shortened day loses only its half hour
      {0, 0},
  };
  for (const auto& c : cases) {
    const WorkingNorm norm = NormOf(view, Ymd(2024, 4, 1), Ymd(2024, 4, 30), c.weekHours);
    EXPECT_EQ(norm.workingDays, 21);
    EXPECT_EQ(norm.shortenedDays, 1);
    EXPECT_NEAR(norm.hours, c.hours, 1e-9) << c.weekHours;
  }
  const WorkingNorm reversed = NormOf(view, Ymd(2024, 4, 30), Ymd(2024, 4, 1), 40);
  EXPECT_EQ(reversed.workingDays, 0);
  EXPECT_EQ(reversed.hours, 0);
  EXPECT_FALSE(reversed.withoutShortDays);

  const CalendarView without(MemoryCalendar().Build(), kMondayToFriday);
  EXPECT_TRUE(NormOf(without, Ymd(2024, 4, 1), Ymd(2024, 4, 30), 40).withoutShortDays);
  EXPECT_EQ(NormOf(without, Ymd(2024, 4, 1), Ymd(2024, 4, 30), 40).hours, 22 * 8);
  const CalendarView noWeek(z.Build(), WeekMask::FromBits(0));
  EXPECT_EQ(NormOf(noWeek, Ymd(2024, 4, 1), Ymd(2024, 4, 30), 40).hours, 0);
}

TEST(WorkingNorm, WeekHoursOutsideTheWeek) {
  const CalendarView view(MemoryCalendar().Build(), kMondayToFriday);
  for (double hours : {-1.0, 168.5, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
    try {
      NormOf(view, Ymd(2024, 1, 1), Ymd(2024, 1, 31), hours);
      ADD_FAILURE() << hours;
    } catch (const hv::Error& e) {
      EXPECT_EQ(e.kind(), hv::ErrorKind::Argument) << hours;
    }
  }
  EXPECT_EQ(NormOf(view, Ymd(2024, 1, 1), Ymd(2024, 1, 7), 168).hours, 168);
}

}  // namespace
}  // namespace hvtest
