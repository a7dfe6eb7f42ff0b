// The split of a period into years, months and days: the core's and the reference's, each
// written on its own, against one table.
#include "core/period_ymd.h"

#include "core/serial_date.h"
#include "exports/literal/period_split.h"

#include <gtest/gtest.h>

namespace hv::core {
namespace {

using literal::GetPeriodYMD;
using literal::PeriodYMDTraceLine;
using literal::TPeriodYMD;

TEST(GetPeriodYMD, Table) {
  struct Case {
    Civil first, second;
    int years, months, days;
  } cases[] = {
      {{2021, 5, 5}, {2021, 5, 5}, 0, 0, 0},
      {{2021, 5, 6}, {2021, 5, 5}, 0, 0, 0},      // second before first
      {{2020, 1, 15}, {2021, 3, 10}, 1, 1, 26},   // borrows the second date's own month
      {{2021, 1, 31}, {2021, 3, 1}, 0, 1, 1},
      {{2021, 2, 28}, {2021, 3, 28}, 0, 1, 0},
      {{2020, 2, 29}, {2021, 2, 28}, 0, 11, 27},
      {{2021, 1, 16}, {2021, 2, 15}, 0, 0, 27},
      {{2000, 3, 1}, {2030, 3, 1}, 30, 0, 0},
      // A borrow that still leaves the days negative counts from the whole months on.
      {{2021, 1, 30}, {2021, 2, 1}, 0, 0, 2},
      {{2021, 1, 31}, {2021, 2, 1}, 0, 0, 1},
      {{2020, 12, 31}, {2021, 2, 2}, 0, 1, 2},
      // In a leap year the borrow of February's 29 days lands exactly on 0.
      {{2020, 1, 30}, {2020, 2, 1}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const double first = MakeDate(c.first.year, c.first.month, c.first.day);
    const double second = MakeDate(c.second.year, c.second.month, c.second.day);
    const TPeriodYMD got = GetPeriodYMD(first + 0.5, second);
    EXPECT_EQ(got.years, c.years) << c.first.year << "-" << c.first.month << "-" << c.first.day;
    EXPECT_EQ(got.months, c.months) << c.first.year << "-" << c.first.month << "-" << c.first.day;
    EXPECT_EQ(got.days, c.days) << c.first.year << "-" << c.first.month << "-" << c.first.day;
    const PeriodYMD core = SplitPeriod(SysDaysOf(DayNumber(first)), SysDaysOf(DayNumber(second)));
    EXPECT_EQ(core.years, c.years) << c.first.year << "-" << c.first.month << "-" << c.first.day;
    EXPECT_EQ(core.months, c.months) << c.first.year << "-" << c.first.month << "-" << c.first.day;
    EXPECT_EQ(core.days, c.days) << c.first.year << "-" << c.first.month << "-" << c.first.day;
  }
}

TEST(GetPeriodYMD, NeverNegativeOverAllFebruaryEnds) {
  // Every first day of Dec..Jan against every day of February and March.
  for (int y : {2020, 2021}) {
    for (double first = MakeDate(y - 1, 12, 1); first <= MakeDate(y, 1, 31); first += 1) {
      for (double second = MakeDate(y, 2, 1); second <= MakeDate(y, 3, 31); second += 1) {
        TPeriodYMD got = GetPeriodYMD(first, second);
        ASSERT_LT(got.months, 12);
        ASSERT_LE(got.days, 31) << first << " " << second;
        double back = AddMonths(first, got.years * 12 + got.months);
        EXPECT_LE(DayNumber(back), DayNumber(second));
        const PeriodYMD core = SplitPeriod(SysDaysOf(DayNumber(first)), SysDaysOf(DayNumber(second)));
        ASSERT_EQ(core.years, got.years) << first << " " << second;
        ASSERT_EQ(core.months, got.months) << first << " " << second;
        ASSERT_EQ(core.days, got.days) << first << " " << second;
      }
    }
  }
}

TEST(GetPeriodYMD, TraceLine) {
  EXPECT_EQ(PeriodYMDTraceLine({1, 1, 26}), u"GetPeriodYMD: y- 1, m-1, d-26");
}

}  // namespace
}  // namespace hv::core
