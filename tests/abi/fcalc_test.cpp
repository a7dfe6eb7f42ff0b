// FCalc through the C interface: the worked examples, the flags, and what a failure leaves.
#include <gtest/gtest.h>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.h"
#include "module_on.h"

namespace hvtest {
namespace {

constexpr TWorkWeekMask kMonFri{{1, 1, 1, 1, 1, 0, 0}};

double At(int y, unsigned m, unsigned d, int hour = 0) { return MakeDay(y, m, d) + hour / 24.0; }

HVCalcOptions Options(int calcType, bool calcFirstDay, bool firstWD, bool lastWD) {
  HVCalcOptions o{};
  o.country = u"XX";
  o.CalcFirstDay = calcFirstDay;
  o.CalcType = calcType;
  o.FirstDayOfWeek = 2;
  o.CalcFirstWD = firstWD;
  o.CalcLastWD = lastWD;
  return o;
}

// A record whose carried fields and flags hold values no call writes.
HVRResultCalc Marked() {
  HVRResultCalc r{};
  r.NextWorkDay = 12345.5;
  r.EndDateIsHoliDay = 7;
  r.FirstWDisOther = 9;
  r.LastWDisOther = 9;
  r.FirstWD_date = -1;
  r.LastDW_date = -1;
  return r;
}

TEST(FCalc, WorkedExamples) {
  FixtureDb db("XX");
  ModuleOn module(db.Write());
  // 2024: Saturday 2 March, Monday 4 March, Friday 15 March, Sunday 17 March.
  struct Case {
    const char* what;
    HVCalcOptions options;
    double start, end;
    double firstDate, lastDate;
    bool firstOther, lastOther;
    double statsFrom, statsTo;  // the period CalcTwoDays must describe
  } cases[] = {
      {"start moved from Saturday 09:00 to Monday 09:00", Options(1, true, true, false),
       At(2024, 3, 2, 9), At(2024, 3, 15), At(2024, 3, 4, 9), At(2024, 3, 15), true, false,
       At(2024, 3, 4, 9), At(2024, 3, 15)},
      {"the same without the first day: counted from Tuesday", Options(1, false, true, false),
       At(2024, 3, 2, 9), At(2024, 3, 15), At(2024, 3, 4, 9), At(2024, 3, 15), true, false,
       At(2024, 3, 4, 9), At(2024, 3, 15)},
      {"end moved from Sunday to Monday, statistics still end on Sunday",
       Options(1, true, false, true), At(2024, 3, 4), At(2024, 3, 17, 18), At(2024, 3, 4),
       At(2024, 3, 18, 18), false, true, At(2024, 3, 4), At(2024, 3, 17, 18)},
      {"a start already on a working day stays", Options(1, true, true, true), At(2024, 3, 4, 8),
       At(2024, 3, 15), At(2024, 3, 4, 8), At(2024, 3, 15), false, false, At(2024, 3, 4, 8),
       At(2024, 3, 15)},
      {"start moved past the end", Options(1, true, true, false), At(2024, 3, 2),
       At(2024, 3, 3), At(2024, 3, 4), At(2024, 3, 3), true, false, At(2024, 3, 4),
       At(2024, 3, 3)},
      {"30/360 makes no move", Options(2, true, true, true), At(2024, 3, 2), At(2024, 3, 17),
       At(2024, 3, 2), At(2024, 3, 17), false, false, At(2024, 3, 2), At(2024, 3, 17)},
      {"30E/360 makes no move", Options(3, false, true, true), At(2024, 3, 2), At(2024, 3, 17),
       At(2024, 3, 2), At(2024, 3, 17), false, false, At(2024, 3, 2), At(2024, 3, 17)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HVRResultCalc r = Marked();
    const double start = c.start, end = c.end;
    FCalc(c.options, kMonFri, &start, &end, &r);
    ASSERT_EQ(HVLastError(), HV_OK) << HVLastErrorMessage();
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    EXPECT_NEAR(r.FirstWD_date, c.firstDate, 1e-9);
    EXPECT_NEAR(r.LastDW_date, c.lastDate, 1e-9);
    EXPECT_EQ(r.FirstWDisOther, c.firstOther ? 1 : 0);
    EXPECT_EQ(r.LastWDisOther, c.lastOther ? 1 : 0);
    EXPECT_EQ(r.NextWorkDay, 12345.5);
    EXPECT_EQ(r.EndDateIsHoliDay, 7);

    HVRResultCalc stats = Marked();
    CalcTwoDays(c.options, kMonFri, &stats, c.statsFrom, c.statsTo);
    for (auto field : {&HVRResultCalc::InPerDays, &HVRResultCalc::InPerWeak,
                       &HVRResultCalc::InPerMonth, &HVRResultCalc::InPerYear,
                       &HVRResultCalc::InPerFullWeak, &HVRResultCalc::InPerWorkDays,
                       &HVRResultCalc::InPerHoliDays}) {
      EXPECT_EQ(r.*field, stats.*field);
    }
    HVFreeResultCalc(&r);
    HVFreeResultCalc(&stats);
  }
}

TEST(FCalc, FailingLastSearchLeavesTheStatisticsOnly) {
  FixtureDb db("XX");
  db.Exception("only", At(2024, 3, 6), true);  // the only working day of the year
  ModuleOn module(db.Write());
  constexpr TWorkWeekMask kNone{{0, 0, 0, 0, 0, 0, 0}};
  HVRResultCalc r = Marked();
  const double start = At(2024, 3, 1), end = At(2024, 3, 10);
  FCalc(Options(1, true, true, true), kNone, &start, &end, &r);
  EXPECT_EQ(HVLastError(), HV_ERR_LIMIT);
  EXPECT_EQ(r.InPerDays, 5);        // 6 .. 10 March, counted from the working day found
  EXPECT_EQ(r.InPerWorkDays, 1);
  EXPECT_EQ(r.FirstWD_date, -1);    // neither date nor flag written
  EXPECT_EQ(r.LastDW_date, -1);
  EXPECT_EQ(r.FirstWDisOther, 9);
  EXPECT_EQ(r.LastWDisOther, 9);
  HVFreeResultCalc(&r);
}

TEST(FCalc, RefusesNullPointersAndBadDates) {
  FixtureDb db("XX");
  ModuleOn module(db.Write());
  const double day = At(2024, 3, 4), bad = At(10000, 1, 1);
  HVRResultCalc r = Marked();
  FCalc(Options(1, true, true, true), kMonFri, nullptr, &day, &r);
  EXPECT_EQ(HVLastError(), HV_ERR_ARGUMENT);
  FCalc(Options(1, true, true, true), kMonFri, &day, nullptr, &r);
  EXPECT_EQ(HVLastError(), HV_ERR_ARGUMENT);
  FCalc(Options(1, true, true, true), kMonFri, &day, &day, nullptr);
  EXPECT_EQ(HVLastError(), HV_ERR_ARGUMENT);
  FCalc(Options(1, true, true, true), kMonFri, &day, &bad, &r);
  EXPECT_EQ(HVLastError(), HV_ERR_ARGUMENT);
  EXPECT_EQ(r.InPerDays, 0);  // nothing written
  EXPECT_EQ(r.FirstWD_date, -1);
  EXPECT_EQ(r.LastWDisOther, 9);
}

}  // namespace
}  // namespace hvtest
