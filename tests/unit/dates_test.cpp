#include "core/serial_date.h"

#include <gtest/gtest.h>

#include <utility>

#include "base/error.h"
#include "core/civil.h"
#include "core/holiday_dates.h"

namespace hv::core {
namespace {

TEST(Dates, CivilFieldsAndWeekdays) {
  struct Case {
    double value;
    Civil civil;
    unsigned weekday;
  } cases[] = {
      {0.0, {1899, 12, 30}, 6},      {45292.0, {2024, 1, 1}, 1},
      {45351.75, {2024, 2, 29}, 4},  {-1.25, {1899, 12, 29}, 5},
      {2958465.5, {9999, 12, 31}, 5}, {-657434.0, {100, 1, 1}, 5},
  };
  for (const auto& c : cases) {
    Civil got = CivilOf(c.value);
    EXPECT_EQ(got.year, c.civil.year) << c.value;
    EXPECT_EQ(got.month, c.civil.month) << c.value;
    EXPECT_EQ(got.day, c.civil.day) << c.value;
    EXPECT_EQ(IsoWeekday(c.value), c.weekday) << c.value;
  }
}

TEST(Dates, MakeDateFailsOnImpossibleDates) {
  EXPECT_EQ(MakeDate(2024, 2, 29), 45351.0);
  EXPECT_EQ(DaysInMonth(2023, 2), 28u);
  EXPECT_EQ(DaysInMonth(2000, 2), 29u);
  EXPECT_EQ(DaysInMonth(1900, 2), 28u);
  for (auto [y, m, d] : {std::tuple{2021, 2u, 29u}, {2021, 4u, 31u}, {2021, 13u, 1u},
                         {2021, 1u, 0u}}) {
    try {
      MakeDate(y, m, d);
      ADD_FAILURE() << y << "-" << m << "-" << d;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::DateEncode);
    }
  }
}

TEST(Dates, DayBoundsAndMovesKeepTheTimeOfDay) {
  const double noonish = MakeDate(2024, 3, 1) + (15.5 * 3600 + 7.123) / 86400.0;
  EXPECT_EQ(StartOfDay(noonish), MakeDate(2024, 3, 1));
  EXPECT_NEAR((EndOfDay(noonish) - MakeDate(2024, 3, 1)) * 86400000.0, 86399999.0, 1e-3);

  double moved = AddDays(noonish, 400);
  EXPECT_EQ(DayNumber(moved), DayNumber(noonish) + 400);
  EXPECT_NEAR(TimeOfDay(moved) * 86400000.0, TimeOfDay(noonish) * 86400000.0, 0.5);
  EXPECT_EQ(DayNumber(AddDays(noonish, -45400)), DayNumber(noonish) - 45400);  // before 1899
  EXPECT_NEAR(TimeOfDay(AddDays(noonish, -45400)), TimeOfDay(noonish), 1e-8);
}

TEST(Dates, MonthMovesCutTheDayToTheMonthEnd) {
  struct Case {
    Civil from;
    int months;
    Civil to;
  } cases[] = {
      {{2023, 1, 31}, 1, {2023, 2, 28}},  {{2024, 1, 31}, 1, {2024, 2, 29}},
      {{2024, 2, 29}, 12, {2025, 2, 28}}, {{2024, 3, 31}, -1, {2024, 2, 29}},
      {{2024, 1, 15}, -13, {2022, 12, 15}}, {{2024, 5, 31}, 1, {2024, 6, 30}},
  };
  for (const auto& c : cases) {
    double from = MakeDate(c.from.year, c.from.month, c.from.day) + 0.25;
    double to = AddMonths(from, c.months);
    Civil got = CivilOf(to);
    EXPECT_EQ(got.year, c.to.year);
    EXPECT_EQ(got.month, c.to.month);
    EXPECT_EQ(got.day, c.to.day);
    EXPECT_NEAR(TimeOfDay(to), 0.25, 1e-9);
  }
}

TEST(Dates, SupportedRangeIsYears100To9999) {
  EXPECT_TRUE(InSupportedRange(MakeDate(100, 1, 1)));
  EXPECT_TRUE(InSupportedRange(MakeDate(9999, 12, 31) + 0.99));
  EXPECT_FALSE(InSupportedRange(MakeDate(99, 12, 31)));
  EXPECT_FALSE(InSupportedRange(MakeDate(10000, 1, 1)));
  EXPECT_FALSE(InSupportedRange(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(InSupportedRange(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(InSupportedRange(1e300));
}

TEST(Dates, HolidayDatesFromYearStartsAreMakeDays) {
  // With their days of the week: every date of every month in the years kept, leap years and centuries among them, and
  // a span too long to keep (answered by MakeDay itself).
  for (const auto& [first, last] : {std::pair<int64_t, int64_t>{1896, 1907}, {1999, 2001},
                                   {2024, 2024}, {9990, 9999}, {2000, 2040}}) {
    const YearStarts starts(first, last);
    for (int64_t y = first; y <= last; ++y) {
      for (int64_t m = 1; m <= 12; ++m) {
        for (int64_t d = 1; d <= DaysInMonth(static_cast<int>(y), static_cast<unsigned>(m)); ++d) {
          ASSERT_EQ(starts.DateOf(y, HolidayRule{y, y, d, m}), MakeDay(y, m, d))
              << y << "-" << m << "-" << d << " of " << first << ".." << last;
          unsigned weekday = 0;
          ASSERT_EQ(starts.DateAndWeekday(y, HolidayRule{y, y, d, m}, weekday), MakeDay(y, m, d));
          ASSERT_EQ(weekday, IsoWeekday(MakeDay(y, m, d)))
              << y << "-" << m << "-" << d << " of " << first << ".." << last;
        }
      }
    }
  }
}

}  // namespace
}  // namespace hv::core
