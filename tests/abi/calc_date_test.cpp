// CalcDate through the C interface: the worked examples and the bounded cases.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.h"
#include "module_on.h"

namespace hvtest {
namespace {

constexpr TWorkWeekMask kMonFri{{1, 1, 1, 1, 1, 0, 0}};
constexpr TWorkWeekMask kAllWorking{{1, 1, 1, 1, 1, 1, 1}};
constexpr TWorkWeekMask kNoWorkingDay{{0, 0, 0, 0, 0, 0, 0}};

constexpr double kTime = 10.5 / 24;  // 10:30, which every result keeps

// Before 1899-12-30 the time of day counts away from zero.
double At(int y, unsigned m, unsigned d) {
  const double day = MakeDay(y, m, d);
  return day >= 0 ? day + kTime : day - kTime;
}

HVCalcOptions Options(bool calcFirstDay, const char16_t* country = u"XX", int calcType = 1) {
  HVCalcOptions o{};
  o.country = country;
  o.CalcFirstDay = calcFirstDay;
  o.CalcType = calcType;
  o.FirstDayOfWeek = 2;
  return o;
}

struct Call {
  HVCalcOptions options;
  TWorkWeekMask week;
  bool backward;
  uint8_t unit;
  int32_t amount;
  double start;
};

double Shift(const Call& c) {
  const double start = c.start;
  const double result = CalcDate(c.options, c.week, c.backward, c.unit, c.amount, &start);
  EXPECT_EQ(start, c.start);
  return result;
}

class CalcDateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FixtureDb db("XX");
    db.ForCountry("HOL").Holiday("monday", 11, 3, 2000, 2030);  // Monday 11 March 2024
    // Working days eleven years apart, for a week without any.
    db.ForCountry("GAP").Exception("w1", MakeDay(2020, 1, 10), true)
        .Exception("w2", MakeDay(2031, 1, 10), true);
    module_ = new ModuleOn(db.Write());
  }
  static void TearDownTestSuite() { delete module_; }
  static ModuleOn* module_;
};
ModuleOn* CalcDateTest::module_ = nullptr;

// 2024: Friday 8 March, Monday 11 March.
TEST_F(CalcDateTest, WorkedExamples) {
  const double fri = At(2024, 3, 8), mon = At(2024, 3, 11);
  struct Case {
    const char* what;
    Call call;
    double expected;
  } cases[] = {
      {"10 days", {Options(false), kMonFri, false, HV_UNIT_DAYS, 10, fri}, At(2024, 3, 18)},
      {"10 days and the first day", {Options(true), kMonFri, false, HV_UNIT_DAYS, 10, fri},
       At(2024, 3, 19)},
      {"10 days back and the first day", {Options(true), kMonFri, true, HV_UNIT_DAYS, 10, fri},
       At(2024, 2, 28)},
      {"-3 days forward moves back", {Options(false), kMonFri, false, HV_UNIT_DAYS, -3, fri},
       At(2024, 3, 5)},
      {"2 weeks back", {Options(false), kMonFri, true, HV_UNIT_WEEKS, 2, fri}, At(2024, 2, 23)},
      {"31 January + 1 month", {Options(false), kMonFri, false, HV_UNIT_MONTHS, 1, At(2023, 1, 31)},
       At(2023, 2, 28)},
      {"31 January + 1 month and the first day",
       {Options(true), kMonFri, false, HV_UNIT_MONTHS, 1, At(2023, 1, 31)}, At(2023, 3, 1)},
      {"29 February + 1 year", {Options(false), kMonFri, false, HV_UNIT_YEARS, 1, At(2024, 2, 29)},
       At(2025, 2, 28)},
      {"1 working day from Friday", {Options(false), kMonFri, false, HV_UNIT_WORKDAYS, 1, fri},
       At(2024, 3, 11)},
      {"5 working days from Friday", {Options(false), kMonFri, false, HV_UNIT_WORKDAYS, 5, fri},
       At(2024, 3, 15)},
      {"1 working day from Friday, Friday counted",
       {Options(true), kMonFri, false, HV_UNIT_WORKDAYS, 1, fri}, At(2024, 3, 9)},
      {"1 working day back from Monday", {Options(false), kMonFri, true, HV_UNIT_WORKDAYS, 1, mon},
       At(2024, 3, 10)},
      {"2 working days back from Monday",
       {Options(false), kMonFri, true, HV_UNIT_WORKDAYS, 2, mon}, At(2024, 3, 7)},
      {"2 days off from Friday", {Options(false), kMonFri, false, HV_UNIT_DAYSOFF, 2, fri},
       At(2024, 3, 10)},
      {"1 working day from Friday over a Monday holiday",
       {Options(false, u"HOL"), kMonFri, false, HV_UNIT_WORKDAYS, 1, fri}, At(2024, 3, 12)},
      {"250 working days", {Options(false), kMonFri, false, HV_UNIT_WORKDAYS, 250, fri},
       At(2025, 2, 21)},
      // With no day off in the week the days off are the holidays.
      {"a day off in a week of seven working days",
       {Options(false, u"HOL"), kAllWorking, false, HV_UNIT_DAYSOFF, 1, fri}, At(2024, 3, 11)},
      {"days off in a week without working days",
       {Options(false), kNoWorkingDay, false, HV_UNIT_DAYSOFF, 3, fri}, At(2024, 3, 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(Shift(c.call), c.expected, 1e-8);
    EXPECT_EQ(HVLastError(), HV_OK) << HVLastErrorMessage();
  }
}

// The first day is one calendar day at the same time, also where a date value is negative
// and its time of day counts away from zero (adding 1.0 to -0.25, 1899-12-30 06:00, would
// give 18:00 of the same day).
TEST_F(CalcDateTest, TheFirstDayIsAWholeDayBefore1900) {
  struct Case {
    double start, expected;
  } cases[] = {
      {-0.25, 1.25},                        // 1899-12-30 06:00 -> 1899-12-31 06:00
      {At(1800, 1, 1), At(1800, 1, 2)},
      {At(1899, 12, 29), kTime},            // -> 1899-12-30 10:30
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Shift({Options(true), kMonFri, false, HV_UNIT_DAYS, 0, c.start}), c.expected,
                1e-8)
        << c.start;
    EXPECT_EQ(HVLastError(), HV_OK);
  }
}

TEST_F(CalcDateTest, CountedUnitsDoNotMoveForNoAmount) {
  for (uint8_t unit : {HV_UNIT_WORKDAYS, HV_UNIT_DAYSOFF}) {
    for (int32_t amount : {0, -1, -300, INT_MIN}) {
      for (bool calcFirstDay : {false, true}) {
        for (bool backward : {false, true}) {
          const double start = At(2024, 3, 8);
          EXPECT_EQ(Shift({Options(calcFirstDay), kMonFri, backward, unit, amount, start}), start);
          EXPECT_EQ(HVLastError(), HV_OK);
        }
      }
    }
  }
}

TEST_F(CalcDateTest, BoundedCases) {
  const double start = At(2024, 3, 4);  // Monday
  struct Case {
    const char* what;
    Call call;
    int error;
    double expected;  // the result; start for every error
  } cases[] = {
      {"working days in 30/360 mode", {Options(false, u"XX", 2), kMonFri, false, 1, 5, start},
       HV_ERR_LIMIT, start},
      {"days off with no counting mode", {Options(false, u"XX", 0), kMonFri, true, 2, 5, start},
       HV_ERR_LIMIT, start},
      {"unit 6", {Options(false), kMonFri, false, 6, 1, start}, HV_ERR_ARGUMENT, start},
      {"unit 255", {Options(false), kMonFri, false, 255, 1, start}, HV_ERR_ARGUMENT, start},
      {"more working days than 16 bits count",
       {Options(false), kMonFri, false, 1, 65536, start}, HV_ERR_LIMIT, start},
      {"50000 working days need more than 65535 days",
       {Options(true), kMonFri, false, 1, 50000, start}, HV_ERR_LIMIT, start},
      {"40000 working days fit", {Options(true), kMonFri, false, 1, 40000, start}, HV_OK,
       start + 7 * 7999 + 4},
      {"working days in a week without any", {Options(false), kNoWorkingDay, false, 1, 1, start},
       HV_ERR_LIMIT, start},
      {"a transferred working day in a week without any",
       {Options(true, u"GAP"), kNoWorkingDay, false, 1, 1, At(2020, 1, 1)}, HV_OK,
       At(2020, 1, 10)},
      {"the next one lies more than ten years on",
       {Options(true, u"GAP"), kNoWorkingDay, false, 1, 2, At(2020, 1, 1)}, HV_ERR_LIMIT,
       At(2020, 1, 1)},
      {"days off in a week without any, no holidays",
       {Options(false), kAllWorking, true, 2, 1, start}, HV_ERR_LIMIT, start},
      {"a month past 9999", {Options(false), kMonFri, false, 4, 1, At(9999, 12, 1)},
       HV_ERR_ARGUMENT, At(9999, 12, 1)},
      {"the first day past 9999", {Options(true), kMonFri, false, 0, 0, At(9999, 12, 31)},
       HV_ERR_ARGUMENT, At(9999, 12, 31)},
      {"the most days", {Options(false), kMonFri, false, 0, INT_MAX, start}, HV_ERR_ARGUMENT,
       start},
      {"the fewest days, backward", {Options(false), kMonFri, true, 0, INT_MIN, start},
       HV_ERR_ARGUMENT, start},
      {"the most years", {Options(false), kMonFri, false, 5, INT_MAX, start}, HV_ERR_ARGUMENT,
       start},
      {"working days past 9999", {Options(false), kMonFri, false, 1, 20, At(9999, 12, 20)},
       HV_ERR_ARGUMENT, At(9999, 12, 20)},
      {"days off before the year 100", {Options(false), kMonFri, true, 2, 5, At(100, 1, 5)},
       HV_ERR_ARGUMENT, At(100, 1, 5)},
      {"a start before the year 100", {Options(false), kMonFri, false, 0, 1, At(99, 12, 31)},
       HV_ERR_ARGUMENT, At(99, 12, 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(Shift(c.call), c.expected, 1e-8);
    EXPECT_EQ(HVLastError(), c.error) << HVLastErrorMessage();
  }
  EXPECT_EQ(CalcDate(Options(false), kMonFri, false, 0, 1, nullptr), 0.0);
  EXPECT_EQ(HVLastError(), HV_ERR_ARGUMENT);
}

}  // namespace
}  // namespace hvtest
