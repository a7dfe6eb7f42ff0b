// The 30/360 day-count modes of CalcTwoDays, through the C ABI.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "hvcalendar/hvcalendar.h"

namespace {

using namespace std::chrono;

double D(int y, unsigned m, unsigned d) {
  return static_cast<double>(
      (sys_days{year{y} / month{m} / day{d}} - sys_days{year{1899} / December / 30}).count());
}

constexpr TWorkWeekMask kMonFri{{1, 1, 1, 1, 1, 0, 0}};

HVCalcOptions Options(int calcType, bool calcFirstDay) {
  HVCalcOptions o{};
  o.country = u"RU";
  o.CalcType = calcType;
  o.CalcFirstDay = calcFirstDay;
  o.FirstDayOfWeek = 2;
  return o;
}

// A record whose every byte is set, so that untouched fields can be seen.
HVRResultCalc Filled() {
  HVRResultCalc r;
  std::memset(&r, 0x5A, sizeof r);
  r.InPerExeptionList = nullptr;
  return r;
}

TEST(DayCount360, WorkedExamples) {
  struct Case {
    int mode;
    double first, second;
    int days;
  } cases[] = {
      {3, D(2021, 1, 31), D(2021, 3, 31), 60},
      {2, D(2021, 3, 15), D(2021, 3, 31), 16},   // 31st rolls to 1 April
      {3, D(2021, 3, 15), D(2021, 3, 31), 15},
      {2, D(2021, 12, 15), D(2021, 12, 31), 16}, // roll crosses the year
      {2, D(2021, 3, 30), D(2021, 3, 31), 0},
      {2, D(2020, 11, 15), D(2020, 12, 15), 30},
      {3, D(2020, 11, 15), D(2020, 12, 15), 30},
      {2, D(2020, 12, 15), D(2021, 1, 15), 30},
      {3, D(2020, 12, 15), D(2021, 1, 15), 30},
      {3, D(2021, 5, 1), D(2021, 5, 31), 29},
      {3, D(2021, 1, 1), D(2021, 12, 31), 359},
      {2, D(2021, 1, 15), D(2021, 3, 31), 75},   // only a 31st of the first date's month rolls
      {2, D(2021, 5, 20), D(2021, 5, 10), 65526},
      {3, D(2021, 5, 20), D(2021, 5, 10), 65526},
  };
  for (const auto& c : cases) {
    for (bool firstDay : {false, true}) {
      HVRResultCalc r = Filled();
      CalcTwoDays(Options(c.mode, firstDay), kMonFri, &r, c.first + 0.4, c.second + 0.7);
      ASSERT_EQ(HVLastError(), HV_OK) << HVLastErrorMessage();
      EXPECT_EQ(r.InPerDays, static_cast<uint16_t>(c.days + (firstDay ? 1 : 0)))
          << "mode " << c.mode << " from " << c.first << " to " << c.second;
      EXPECT_EQ(r.InPerWeak, 0);
      EXPECT_EQ(r.InPerFullWeak, 0);
      EXPECT_EQ(r.InPerWorkDays, 0);
      EXPECT_EQ(r.InPerHoliDays, 0);
    }
  }
}

TEST(DayCount360, KeepsWhatTheModeDoesNotName) {
  HVRResultCalc before = Filled();
  before.InPerExeptionList = nullptr;
  HVRResultCalc r = before;
  CalcTwoDays(Options(2, true), kMonFri, &r, D(2021, 1, 31), D(2022, 3, 31));
  EXPECT_EQ(r.ExceptionIS, before.ExceptionIS);
  EXPECT_EQ(std::memcmp(&r.NextWorkDay, &before.NextWorkDay, 8), 0);
  EXPECT_EQ(r.EndDateIsHoliDay, before.EndDateIsHoliDay);
  EXPECT_EQ(r.FirstWDisOther, before.FirstWDisOther);
  EXPECT_EQ(std::memcmp(&r.FirstWD_date, &before.FirstWD_date, 8), 0);
  EXPECT_EQ(r.LastWDisOther, before.LastWDisOther);
  EXPECT_EQ(std::memcmp(&r.LastDW_date, &before.LastDW_date, 8), 0);
  EXPECT_EQ(r.InPerExeptionList, nullptr);
  // 30 January 2021 to 30 March 2022 (the 31sts count as the 30th): 1 year, 2 months.
  EXPECT_EQ(r.InPerYear, 1);
  EXPECT_EQ(r.InPerMonth, 2);
}

TEST(DayCount360, YearsAndMonthsBetweenTheAdjustedDates) {
  struct Case {
    int mode;
    double first, second;
    int years, months;
  } cases[] = {
      {2, D(2021, 3, 15), D(2021, 3, 31), 0, 0},   // rolls to 1 April: 16 days
      {2, D(2021, 3, 1), D(2021, 3, 31), 0, 1},    // 1 April
      {3, D(2021, 3, 1), D(2021, 3, 31), 0, 0},    // 30 March
      {3, D(2020, 2, 29), D(2023, 2, 28), 2, 11},
      {2, D(2021, 5, 20), D(2021, 5, 10), 0, 0},   // reversed
  };
  for (const auto& c : cases) {
    HVRResultCalc r{};
    CalcTwoDays(Options(c.mode, false), kMonFri, &r, c.first, c.second);
    EXPECT_EQ(r.InPerYear, c.years) << c.first;
    EXPECT_EQ(r.InPerMonth, c.months) << c.first;
  }
}

TEST(CalcTwoDays, OtherModesLeaveTheRecordByteForByte) {
  for (int mode : {0, 4, -1, 1000}) {
    HVRResultCalc before = Filled();
    HVRResultCalc r = before;
    CalcTwoDays(Options(mode, true), kMonFri, &r, D(2021, 1, 1), D(2021, 12, 31));
    EXPECT_EQ(HVLastError(), HV_OK);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << "mode " << mode;
  }
}

TEST(CalcTwoDays, BadArgumentsWriteNothing) {
  const double nan = std::nan("");
  struct Case {
    double first, second;
  } cases[] = {{nan, D(2021, 1, 1)},
               {D(2021, 1, 1), HUGE_VAL},
               {D(99, 12, 31), D(2021, 1, 1)},
               {D(2021, 1, 1), D(10000, 1, 1)}};
  for (const auto& c : cases) {
    HVRResultCalc before = Filled();
    HVRResultCalc r = before;
    CalcTwoDays(Options(2, true), kMonFri, &r, c.first, c.second);
    EXPECT_EQ(HVLastError(), HV_ERR_ARGUMENT);
    EXPECT_STRNE(HVLastErrorMessage(), "");
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
  }
  CalcTwoDays(Options(2, true), kMonFri, nullptr, D(2021, 1, 1), D(2021, 2, 1));
  EXPECT_EQ(HVLastError(), HV_ERR_ARGUMENT);
  // The next call clears the error.
  HVRResultCalc r{};
  CalcTwoDays(Options(2, true), kMonFri, &r, D(2021, 1, 1), D(2021, 2, 1));
  EXPECT_EQ(HVLastError(), HV_OK);
  EXPECT_STREQ(HVLastErrorMessage(), "");
}

TEST(CalcTwoDays, NonZeroBooleansCountAsTrue) {
  HVCalcOptions o = Options(3, true);
  o.CalcFirstDay = 7;
  HVRResultCalc r{};
  CalcTwoDays(o, kMonFri, &r, D(2021, 1, 31), D(2021, 3, 31));
  EXPECT_EQ(r.InPerDays, 61);
}

}  // namespace
