// The records as a C++ host compiles them: the same sizes and offsets as in C.
#include <stddef.h>

#include "hvcalendar/hvcalendar.h"

#define PIN(type, field, offset) static_assert(offsetof(type, field) == (offset), #type "." #field)
#define SIZE(type, size) static_assert(sizeof(type) == (size), "sizeof " #type)

SIZE(TWorkWeekMask, 7);
SIZE(HVHolidays, 4);
SIZE(HVCalcOptions, 40);
PIN(HVCalcOptions, country, 0);
PIN(HVCalcOptions, counrysub, 8);
PIN(HVCalcOptions, CalcFirstDay, 16);
PIN(HVCalcOptions, CalcType, 20);
PIN(HVCalcOptions, FirstDayOfWeek, 24);
PIN(HVCalcOptions, CalcFirstWD, 25);
PIN(HVCalcOptions, CalcLastWD, 26);
PIN(HVCalcOptions, CalcTypeHoliDays, 27);
PIN(HVCalcOptions, GetHolidaysInfo, 31);
PIN(HVCalcOptions, HolidaysInfoLang, 32);
SIZE(HVExceptInfo, 32);
PIN(HVExceptInfo, extype, 0);
PIN(HVExceptInfo, exdate, 8);
PIN(HVExceptInfo, exname, 16);
PIN(HVExceptInfo, exconsider, 24);
SIZE(HVRResultCalc, 64);
PIN(HVRResultCalc, ExceptionIS, 0);
PIN(HVRResultCalc, InPerDays, 2);
PIN(HVRResultCalc, InPerWeak, 4);
PIN(HVRResultCalc, InPerMonth, 6);
PIN(HVRResultCalc, InPerYear, 8);
PIN(HVRResultCalc, InPerFullWeak, 10);
PIN(HVRResultCalc, InPerWorkDays, 12);
PIN(HVRResultCalc, InPerHoliDays, 14);
PIN(HVRResultCalc, NextWorkDay, 16);
PIN(HVRResultCalc, EndDateIsHoliDay, 24);
PIN(HVRResultCalc, FirstWDisOther, 25);
PIN(HVRResultCalc, FirstWD_date, 32);
PIN(HVRResultCalc, LastWDisOther, 40);
PIN(HVRResultCalc, LastDW_date, 48);
PIN(HVRResultCalc, InPerExeptionList, 56);
SIZE(HVPeriodItem, 32);
PIN(HVPeriodItem, Date, 0);
PIN(HVPeriodItem, DateType, 8);
PIN(HVPeriodItem, Name, 16);
PIN(HVPeriodItem, hvException, 24);
PIN(HVPeriodItem, WeekDay, 25);
SIZE(HVRResultCalc2, 56);
PIN(HVRResultCalc2, DaysCount, 0);
PIN(HVRResultCalc2, SplitYears, 4);
PIN(HVRResultCalc2, SplitMonths, 8);
PIN(HVRResultCalc2, SplitDays, 12);
PIN(HVRResultCalc2, WorkDaysCount, 16);
PIN(HVRResultCalc2, HoliDaysCount, 20);
PIN(HVRResultCalc2, PeriodList, 24);
PIN(HVRResultCalc2, WorkDaysList, 32);
PIN(HVRResultCalc2, HoliDaysList, 40);
PIN(HVRResultCalc2, PreHoliDaysList, 48);
SIZE(HVCountryOptions, 12);
PIN(HVCountryOptions, FirstDayInWeek, 0);
PIN(HVCountryOptions, WorkDays, 4);
SIZE(HVHolidaysCounts, 24);
PIN(HVHolidaysCounts, AllCount, 0);
PIN(HVHolidaysCounts, Reserved, 4);
PIN(HVHolidaysCounts, Type0Count, 8);
PIN(HVHolidaysCounts, Type3Count, 20);
SIZE(HVStringList, 24);
PIN(HVStringList, self, 0);
PIN(HVStringList, Clear, 8);
PIN(HVStringList, Add, 16);

#include <gtest/gtest.h>

TEST(Layout, EnumerationValues) {
  EXPECT_EQ(tdWorkDay, 0);
  EXPECT_EQ(tdHoliDay, 1);
  EXPECT_EQ(tdPreHoliday, 2);
  EXPECT_EQ(etnone, 0);
  EXPECT_EQ(etHoliday, 1);
  EXPECT_EQ(etdayoff, 2);
  EXPECT_EQ(etworkday, 3);
  EXPECT_EQ(HV_ERR_STORE, 1);
  EXPECT_EQ(HV_ERR_INTERNAL, 9);
}
