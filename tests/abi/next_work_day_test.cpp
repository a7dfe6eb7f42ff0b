// CalcNextWorkDay through the C interface: the worked examples and the bounded searches.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.h"
#include "module_on.h"

namespace hvtest {
namespace {

constexpr TWorkWeekMask kMonFri{{1, 1, 1, 1, 1, 0, 0}};
constexpr TWorkWeekMask kNoWorkingDay{{0, 0, 0, 0, 0, 0, 0}};

double At(int y, unsigned m, unsigned d, int hour = 0, int minute = 0) {
  return MakeDay(y, m, d) + (hour * 60 + minute) / 1440.0;
}

HVCalcOptions Options(const char16_t* country, bool calcFirstDay) {
  HVCalcOptions o{};
  o.country = country;
  o.CalcFirstDay = calcFirstDay;
  o.CalcType = HV_CALC_CALENDAR;
  o.FirstDayOfWeek = 2;
  return o;
}

TEST(CalcNextWorkDay, WorkedExamples) {
  FixtureDb db("XX");
  db.Exception("sat-worked", At(2024, 3, 16, 13, 45), true);    // Saturday
  db.Exception("mon-off", At(2024, 3, 18), false);              // Monday
  db.Holiday("may-day", 1, 5, 2000, 2010);
  db.Holiday("sat-holiday", 8, 6, 2000, 2030);                  // 8 June 2024: Saturday
  db.Exception("sat-holiday-worked", At(2024, 6, 8, 23, 59), true);
  db.Holiday("wed-holiday", 12, 6, 2000, 2030);                 // 12 June 2024: Wednesday
  db.Exception("wed-holiday-worked", At(2024, 6, 12), true);
  db.Exception("sat-both-work", At(2024, 3, 23, 10, 0), true);  // Saturday, both kinds
  db.Exception("sat-both-off", At(2024, 3, 23, 12, 0), false);
  db.ForCountry("YY");
  db.Holiday("yy-holiday", 6, 3, 2000, 2030);                   // Wednesday 6 March 2024
  db.Exception("yy-off", At(2024, 3, 7), false);
  db.Exception("yy-worked", At(2024, 3, 9), true);
  ModuleOn module(db.Write());

  struct Case {
    const char* what;
    double from, expected;
  } cases[] = {
      {"a working day is returned with its time", At(2024, 3, 6, 15, 30), At(2024, 3, 6, 15, 30)},
      {"Saturday 15:30 gives Monday 15:30", At(2024, 3, 9, 15, 30), At(2024, 3, 11, 15, 30)},
      {"Sunday 00:00 gives Monday 00:00", At(2024, 3, 10), At(2024, 3, 11)},
      {"a transferred working day at any time of the Saturday", At(2024, 3, 16, 8, 0),
       At(2024, 3, 16, 8, 0)},
      {"a transferred day off on Monday gives Tuesday", At(2024, 3, 18, 9, 0),
       At(2024, 3, 19, 9, 0)},
      {"holiday valid 2000-2010 on Friday 1 May 2009", At(2009, 5, 1), At(2009, 5, 4)},
      {"the same holiday is not valid in 2015", At(2015, 5, 1), At(2015, 5, 1)},
      {"week day off, holiday and transferred working day: worked", At(2024, 6, 8),
       At(2024, 6, 8)},
      // A working day of the week asks only for transferred days off and holidays.
      {"week working day with a holiday stays off despite a transfer", At(2024, 6, 12),
       At(2024, 6, 13)},
      {"week day off with transfers of both kinds: worked", At(2024, 3, 23, 7, 0),
       At(2024, 3, 23, 7, 0)},
      {"rows of another country change nothing", At(2024, 3, 7, 12, 0), At(2024, 3, 7, 12, 0)},
  };
  for (const Case& c : cases) {
    for (bool calcFirstDay : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (calcFirstDay ? ", CalcFirstDay" : ""));
      EXPECT_NEAR(CalcNextWorkDay(Options(u"XX", calcFirstDay), kMonFri, c.from), c.expected,
                  1e-8);
      EXPECT_EQ(HVLastError(), HV_OK);
    }
  }
}

TEST(CalcNextWorkDay, SearchesEndWithinTenYears) {
  FixtureDb db("XX");
  db.Exception("far", At(2031, 2, 1), true);  // about seven years after the start
  db.ForCountry("ALL");
  using namespace std::chrono;
  for (sys_days d = 2024y / January / 1; d <= 2024y / December / 31; d += days{1}) {
    const year_month_day ymd{d};  // a leap year: every day and month of any year
    const int day = static_cast<int>(unsigned{ymd.day()});
    const int month = static_cast<int>(unsigned{ymd.month()});
    db.Holiday("d" + std::to_string(month) + "-" + std::to_string(day), day, month, 2000, 2100);
  }
  ModuleOn module(db.Write());
  const double from = At(2024, 3, 1, 10, 0);

  struct Case {
    const char* what;
    const char16_t* country;
    TWorkWeekMask week;
    double from;
    int error;
    double expected;
  } cases[] = {
      {"no working day in the week, a transfer seven years ahead", u"XX", kNoWorkingDay, from,
       HV_OK, At(2031, 2, 1, 10, 0)},
      {"no working day in the week, no transfer after it", u"XX", kNoWorkingDay,
       At(2031, 2, 2), HV_ERR_LIMIT, At(2031, 2, 2)},
      {"holidays on every day of every year", u"ALL", kMonFri, from, HV_ERR_LIMIT, from},
      {"the calendar ends on 31 December 9999", u"XX", kNoWorkingDay, At(9999, 12, 20),
       HV_ERR_LIMIT, At(9999, 12, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(CalcNextWorkDay(Options(c.country, true), c.week, c.from), c.expected, 1e-8);
    EXPECT_EQ(HVLastError(), c.error);
  }
}

TEST(CalcNextWorkDay, RefusesDatesOutsideTheCalendarAndCallsWithoutModule) {
  FixtureDb db("XX");
  {
    ModuleOn module(db.Write());
    for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), At(10000, 1, 1), At(99, 12, 31)}) {
      CalcNextWorkDay(Options(u"XX", true), kMonFri, bad);
      EXPECT_EQ(HVLastError(), HV_ERR_ARGUMENT) << bad;
    }
  }
  EXPECT_EQ(CalcNextWorkDay(Options(u"XX", true), kMonFri, At(2024, 3, 9)), At(2024, 3, 9));
  EXPECT_EQ(HVLastError(), HV_ERR_NO_MODULE);
}

}  // namespace
}  // namespace hvtest
