// Holiday rows open to the end of the supported years (last year 9999) beside dated rows
// and transfers that end in 2030: the period, day-list and search exports in the last
// dated years, across their end and far beyond it (2100, 9990 .. 9999), asked in a random
// order on each module object (the years beyond first or last), against the day-by-day
// reference model.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.hpp"
#include "module_on.h"
#include "reference_model.h"

namespace hvtest {
namespace {

constexpr unsigned kSeed = 20261225;

int Pick(std::mt19937& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

FixtureDb RandomDb(std::mt19937& rng) {
  FixtureDb db("XX");
  int serial = 0;
  auto guid = [&] { return "r" + std::to_string(++serial); };
  const double base = MakeDay(2016, 1, 1);
  const int span = static_cast<int>(MakeDay(2031, 1, 1) - base);
  for (const char* country : {"XX", "YY"}) {
    db.ForCountry(country);
    for (int i = 0, n = Pick(rng, 1, 10); i < n; ++i) {  // open to the supported end
      db.Holiday(guid(), Pick(rng, 1, 28), Pick(rng, 1, 12), Pick(rng, 1992, 2020), 9999);
    }
    for (int i = 0, n = Pick(rng, 0, 10); i < n; ++i) {  // dated
      db.Holiday(guid(), Pick(rng, 1, 28), Pick(rng, 1, 12), Pick(rng, 2010, 2025),
                 Pick(rng, 2018, 2030));
    }
    for (int i = 0, n = Pick(rng, 0, 80); i < n; ++i) {
      db.Exception(guid(), base + Pick(rng, 0, span - 1), Pick(rng, 0, 1) == 1);
    }
  }
  return db;
}

struct Probe {
  bool week[7];
  TWorkWeekMask mask;
  int64_t first, last;  // a period's days; `first` also starts the searches
  bool backward;
  int amount;
};

Probe RandomProbe(std::mt19937& rng) {
  Probe p{};
  const int kind = Pick(rng, 0, 2);
  for (int i = 0; i < 7; ++i) p.week[i] = kind == 0 ? i < 5 : Pick(rng, 0, 3) > 0;
  if (std::count(p.week, p.week + 7, true) < 3) p.week[0] = p.week[2] = p.week[4] = true;
  for (int i = 0; i < 7; ++i) p.mask.days[i] = p.week[i] ? 1 : 0;
  const int where = Pick(rng, 0, 3);
  const double from = where == 0   ? MakeDay(2028, 1, 1) + Pick(rng, 0, 1460)   // the end
                      : where == 1 ? MakeDay(2099, 6, 1) + Pick(rng, 0, 400)    // 2100
                      : where == 2 ? MakeDay(9990, 1, 1) + Pick(rng, 0, 2900)   // 9998
                                   : MakeDay(2016, 1, 1) + Pick(rng, 0, 5000);  // dated
  p.first = static_cast<int64_t>(from);
  p.last = std::min<int64_t>(p.first + Pick(rng, 0, 400), static_cast<int64_t>(MakeDay(9999, 12, 31)));
  p.backward = Pick(rng, 0, 3) == 0;
  p.amount = Pick(rng, 1, 250);
  return p;
}

HVCalcOptions Options() {
  HVCalcOptions o{};
  o.country = u"XX";
  o.CalcFirstDay = 1;
  o.CalcType = HV_CALC_CALENDAR;
  o.FirstDayOfWeek = 2;
  o.HolidaysInfoLang = u"en";
  return o;
}

// What every export answers for the probe, against the model; "" when all agree.
std::string Check(const FixtureDb& db, const Probe& p) {
  std::ostringstream diff;
  const HVCalcOptions o = Options();
  const int64_t lastSupported = static_cast<int64_t>(MakeDay(9999, 12, 31));
  const std::vector<RefDay> days = ReferenceDays(db, "XX", p.week, p.first, p.last);

  hvcal::ResultCalc r;
  CalcTwoDays(o, p.mask, r.get(), static_cast<double>(p.first), static_cast<double>(p.last));
  int working = 0, transfers = 0;
  for (const RefDay& d : days) {
    working += d.working;
    for (const ExceptionRow& x : db.exceptions) transfers += x.country == "XX" && DayOf(x.day) == d.day;
  }
  if (HVLastError() != HV_OK) diff << "CalcTwoDays: " << HVLastErrorMessage() << "; ";
  if (r->InPerWorkDays != working) diff << "InPerWorkDays " << r->InPerWorkDays << " want " << working << "; ";
  if (r->InPerHoliDays != static_cast<int>(days.size()) - working) diff << "InPerHoliDays; ";
  if (r->ExceptionIS != (transfers > 0)) diff << "ExceptionIS; ";
  if (r.exceptionCount() != transfers) diff << "entries " << r.exceptionCount() << " want " << transfers << "; ";

  hvcal::ResultCalc2 list;
  CalcTwoDays2(o, p.mask, list.get(), static_cast<double>(p.first), static_cast<double>(p.last));
  if (HVLastError() != HV_OK) diff << "CalcTwoDays2: " << HVLastErrorMessage() << "; ";
  for (size_t i = 0; i < days.size() && list.dayCount() == static_cast<int64_t>(days.size()); ++i) {
    const HVPeriodItem& item = list.day(static_cast<int64_t>(i));
    if ((item.DateType != tdHoliDay) != days[i].working || item.hvException != days[i].reason) {
      diff << "CalcTwoDays2 item " << i << "; ";
      break;
    }
  }

  // The next working day as its own test judges a day.
  int64_t next = p.first;
  for (;; ++next) {
    const RefDay d = ReferenceDays(db, "XX", p.week, next, next)[0];
    if (d.maskWorking ? !d.offTransfer && !d.holiday : d.workTransfer) break;
  }
  const double gotNext = CalcNextWorkDay(o, p.mask, static_cast<double>(p.first) + 0.25);
  if (next <= lastSupported && gotNext != static_cast<double>(next) + 0.25) {
    diff << "CalcNextWorkDay " << gotNext << " want " << next << "; ";
  }

  // The amount-th working day away, the first day counted.
  const int64_t lo = std::max<int64_t>(p.first - 800, 0), hi = std::min(p.first + 800, lastSupported);
  const std::vector<RefDay> around = ReferenceDays(db, "XX", p.week, lo, hi);
  int64_t want = -1;
  int counted = 0;
  for (int64_t k = 0; k <= 800 && want < 0; ++k) {
    const int64_t d = p.backward ? p.first - k : p.first + k;
    if (d < lo || d > hi) break;
    counted += around[static_cast<size_t>(d - lo)].working;
    if (k > 0 && counted >= p.amount) want = d;
  }
  if (want >= 0) {
    const double start = static_cast<double>(p.first);
    const double got = CalcDate(o, p.mask, p.backward, HV_UNIT_WORKDAYS, p.amount, &start);
    if (HVLastError() != HV_OK || got != static_cast<double>(want)) {
      diff << "CalcDate " << (p.backward ? "-" : "+") << p.amount << ": " << got << " want " << want
           << " " << HVLastErrorMessage() << "; ";
    }
  }
  return diff.str();
}

TEST(OpenRows, ExportsBeyondTheDatedYearsAgreeWithTheDayByDayModel) {
  std::mt19937 rng(kSeed);
  for (int n = 0; n < 8; ++n) {
    const FixtureDb db = RandomDb(rng);
    ModuleOn module(db.Write());
    for (int c = 0; c < 30; ++c) {
      const Probe p = RandomProbe(rng);
      const std::string diff = Check(db, p);
      ASSERT_EQ(diff, "") << "database " << n << ", probe " << c << ", days " << p.first << ".."
                          << p.last;
    }
  }
}

}  // namespace
}  // namespace hvtest
