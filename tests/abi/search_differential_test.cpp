// CalcNextWorkDay and CalcDate (working days and days off) against plain day-by-day
// reference models, on random databases, weeks and start dates.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.h"
#include "module_on.h"
#include "reference_model.h"

namespace hvtest {
namespace {

constexpr unsigned kSeed = 20261223;
constexpr int kDatabases = 6;
constexpr int kWeeksPerDatabase = 4;
constexpr int kCallsPerWeek = 24;

int Pick(std::mt19937& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// Holidays and transfers of 2016 .. 2030 for XX, many of them on the same days (holidays
// on transfers, transfers of both kinds on one day) and some on weekends; and rows of YY
// that must change nothing.
FixtureDb RandomDb(std::mt19937& rng) {
  FixtureDb db("XX");
  int serial = 0;
  auto guid = [&] { return "r" + std::to_string(++serial); };
  const double base = MakeDay(2016, 1, 1);
  const int span = static_cast<int>(MakeDay(2031, 1, 1) - base);
  for (const char* country : {"XX", "YY"}) {
    db.ForCountry(country);
    const int holidays = Pick(rng, 0, 25);
    for (int i = 0; i < holidays; ++i) {
      db.Holiday(guid(), Pick(rng, 1, 28), Pick(rng, 1, 12), Pick(rng, 2014, 2026),
                 Pick(rng, 2018, 2032));
    }
    const int transfers = Pick(rng, 0, 150);
    for (int i = 0; i < transfers; ++i) {
      const double day = base + Pick(rng, 0, span - 1);
      const double time = Pick(rng, 0, 1) ? 0.0 : Pick(rng, 0, 86399) / 86400.0;
      db.Exception(guid(), day + time, Pick(rng, 0, 1) == 1);
      if (Pick(rng, 0, 5) == 0) db.Exception(guid(), day + 0.5, Pick(rng, 0, 1) == 1);
    }
    // Holidays on some transfer days, so that the two meet.
    for (int i = 0; i < 4 && !db.exceptions.empty(); ++i) {
      const auto& x = db.exceptions[Pick(rng, 0, static_cast<int>(db.exceptions.size()) - 1)];
      const int d = static_cast<int>(DayOf(x.day));
      using namespace std::chrono;
      const year_month_day ymd{sys_days{year{1899} / December / 30} + days{d}};
      if (unsigned{ymd.day()} <= 28) {
        db.Holiday(guid(), static_cast<int>(unsigned{ymd.day()}),
                   static_cast<int>(unsigned{ymd.month()}), 2014, 2032);
      }
    }
  }
  return db;
}

TWorkWeekMask RandomWeek(std::mt19937& rng, bool week[7]) {
  TWorkWeekMask mask{};
  const int kind = Pick(rng, 0, 9);
  for (int i = 0; i < 7; ++i) {
    week[i] = kind == 0 ? true : kind == 1 ? i < 5 : Pick(rng, 0, 2) > 0;
  }
  if (kind > 1 && std::count(week, week + 7, true) == 0) week[Pick(rng, 0, 6)] = true;
  for (int i = 0; i < 7; ++i) mask.days[i] = week[i] ? 1 : 0;
  return mask;
}

std::string WeekText(const bool week[7]) {
  std::string s;
  for (int i = 0; i < 7; ++i) s += week[i] ? '1' : '0';
  return s;
}

// The next working day as its query order decides it: a day off by the week is worked
// only through a transferred working day; a working day of the week is off through a
// transferred day off or a holiday valid in its year.
bool WorkingForNextWorkDay(const FixtureDb& db, const bool week[7], int64_t day) {
  const std::vector<RefDay> ref = ReferenceDays(db, "XX", week, day, day);
  const RefDay& r = ref[0];
  if (!r.maskWorking) return r.workTransfer;
  return !r.offTransfer && !r.holiday;
}

TEST(SearchDifferential, CalcNextWorkDay) {
  std::mt19937 rng(kSeed);
  for (int n = 0; n < kDatabases; ++n) {
    const FixtureDb db = RandomDb(rng);
    ModuleOn module(db.Write());
    for (int w = 0; w < kWeeksPerDatabase; ++w) {
      bool week[7];
      const TWorkWeekMask mask = RandomWeek(rng, week);
      for (int c = 0; c < kCallsPerWeek; ++c) {
        const int64_t day = static_cast<int64_t>(MakeDay(2016, 1, 1)) + Pick(rng, 0, 5478);
        const double time = Pick(rng, 0, 1439) / 1440.0;
        int64_t expected = day;
        while (!WorkingForNextWorkDay(db, week, expected)) ++expected;

        HVCalcOptions o{};
        o.country = u"XX";
        o.CalcFirstDay = static_cast<HVBool>(Pick(rng, 0, 1));
        o.CalcType = HV_CALC_CALENDAR;
        const double got = CalcNextWorkDay(o, mask, static_cast<double>(day) + time);
        ASSERT_EQ(HVLastError(), HV_OK) << HVLastErrorMessage();
        ASSERT_NEAR(got, static_cast<double>(expected) + time, 1e-8)
            << "database " << n << ", week " << WeekText(week) << ", from day " << day;
      }
    }
  }
}

// The staged search ends on the first day, moving away from the start, at which the
// statistics of the period between the two reach the amount: each day adds at most one
// to the count, so no stage before the last can pass it.
struct Reference {
  int64_t first;            // day number of prefix[0]
  std::vector<int> prefix;  // prefix[i]: counted days among first .. first + i - 1

  Reference(int64_t firstDay, const std::vector<RefDay>& days, bool workingDays)
      : first(firstDay), prefix{0} {
    for (const RefDay& d : days) prefix.push_back(prefix.back() + (d.working == workingDays));
  }
  int Counted(int64_t from, int64_t to) const {  // both days included
    return prefix[static_cast<size_t>(to + 1 - first)] - prefix[static_cast<size_t>(from - first)];
  }
  int Total() const { return prefix.back(); }

  // The day number CalcDate must return: the first candidate k days away whose period
  // counts amount days; -1 when none lies within 4000 days.
  int64_t Expected(int64_t start, bool backward, bool calcFirstDay, int amount) const {
    const int skipFirst = calcFirstDay ? 0 : 1;
    for (int64_t k = 1; k < 4000; ++k) {
      const int count = backward ? Counted(start - k + skipFirst, start)
                                 : Counted(start + skipFirst, start + k);
      if (count >= amount) return backward ? start - k : start + k;
    }
    return -1;
  }
};

TEST(SearchDifferential, CalcDateCountedUnits) {
  std::mt19937 rng(kSeed + 1);
  const int64_t first = static_cast<int64_t>(MakeDay(2003, 1, 1));
  const int64_t last = static_cast<int64_t>(MakeDay(2046, 12, 31));
  for (int n = 0; n < kDatabases; ++n) {
    const FixtureDb db = RandomDb(rng);
    ModuleOn module(db.Write());
    for (int w = 0; w < kWeeksPerDatabase; ++w) {
      bool week[7];
      const TWorkWeekMask mask = RandomWeek(rng, week);
      const std::vector<RefDay> days = ReferenceDays(db, "XX", week, first, last);
      const Reference working(first, days, true), off(first, days, false);
      for (int c = 0; c < kCallsPerWeek; ++c) {
        const uint8_t unit = Pick(rng, 0, 1) ? HV_UNIT_WORKDAYS : HV_UNIT_DAYSOFF;
        const Reference& ref = unit == HV_UNIT_WORKDAYS ? working : off;
        if (ref.Total() < 2000) continue;  // too few such days for 300 of them
        const bool backward = Pick(rng, 0, 1) == 1;
        const bool calcFirstDay = Pick(rng, 0, 1) == 1;
        const int amount = Pick(rng, 0, 3) == 0 ? Pick(rng, 1, 12) : Pick(rng, 1, 300);
        const int64_t start = static_cast<int64_t>(MakeDay(2014, 1, 1)) + Pick(rng, 0, 7300);
        const double time = Pick(rng, 0, 1439) / 1440.0;
        const int64_t expected = ref.Expected(start, backward, calcFirstDay, amount);
        if (expected < 0) continue;

        HVCalcOptions o{};
        o.country = u"XX";
        o.CalcFirstDay = calcFirstDay;
        o.CalcType = HV_CALC_CALENDAR;
        o.FirstDayOfWeek = 2;
        const double from = static_cast<double>(start) + time;
        const double got = CalcDate(o, mask, backward, unit, amount, &from);
        std::ostringstream what;
        what << "database " << n << ", week " << WeekText(week) << ", unit " << int{unit}
             << (backward ? " backward" : " forward") << ", CalcFirstDay " << calcFirstDay
             << ", amount " << amount << ", from day " << start;
        ASSERT_EQ(HVLastError(), HV_OK) << what.str() << ": " << HVLastErrorMessage();
        ASSERT_NEAR(got, static_cast<double>(expected) + time, 1e-8) << what.str();
      }
    }
  }
}

}  // namespace
}  // namespace hvtest
