// The compiled calendar's answers against the row-by-row algorithms they replace, on random
// databases with damaged rows, random options, masks, periods and amounts: every record
// field, every list entry, the returned dates, the error kind and message, and what stays
// written in a record before an error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <functional>
#include <limits>
#include <random>
#include <vector>
#include <string>

#include "base/error.h"
#include "core/serial_date.h"
#include "abi/options.h"
#include "abi/result_records.h"
#include "exports/literal/calc_date.h"
#include "exports/literal/calc_two_days.h"
#include "exports/literal/day_list.h"
#include "exports/literal/fcalc.h"
#include "exports/literal/next_work_day.h"
#include "fixture_db.h"
#include "record_text.h"
#include "hvcalendar/hvcalendar.h"
#include "hvcalendar/hvcalendar.hpp"
#include "store/module.h"

namespace hvtest {
namespace {

// HV_TEST_SEED replaces the seed, to search further by hand.
unsigned Seed() {
  const char* seed = std::getenv("HV_TEST_SEED");
  return seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 20270114u;
}
constexpr int kDatabases = 6;
constexpr int kCasesPerDatabase = 40;

using Rng = std::mt19937;

int Pick(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
bool OneIn(Rng& rng, int n) { return Pick(rng, 1, n) == 1; }

// ---- Random databases ----

std::string SqlValue(Rng& rng, int sound) {
  switch (Pick(rng, 0, 6)) {
    case 0: return "NULL";
    case 1: return "3.5";
    case 2: return "'x'";
    case 3: return "''";
    case 4: return "'" + std::to_string(sound) + "'";  // a text holding a number
    default: return std::to_string(sound);
  }
}

// A holiday row no builder would write: a null, a fraction or a text in one of its
// numbers, or a day and month that form no date.
void AddBadHoliday(FixtureDb& db, Rng& rng, const std::string& country, const std::string& guid) {
  int day = Pick(rng, 1, 28), month = Pick(rng, 1, 12);
  int from = Pick(rng, 2014, 2030), to = from + Pick(rng, -1, 6);
  std::string d = std::to_string(day), m = std::to_string(month), f = std::to_string(from),
              t = std::to_string(to);
  switch (Pick(rng, 0, 6)) {
    case 0: d = SqlValue(rng, day); break;
    case 1: m = SqlValue(rng, month); break;
    case 2: f = SqlValue(rng, from); break;
    case 3: t = SqlValue(rng, to); break;
    case 4: d = "29", m = "2"; break;  // fails in common years
    case 5: d = "31", m = "4"; break;
    case 6: m = std::to_string(OneIn(rng, 2) ? 0 : 13); break;
  }
  db.Sql("INSERT INTO HD_Holidays VALUES ('" + guid + "'," + d + "," + m + ",'" + country +
         "'," + f + "," + t + ",'1')");
}

// A table or column the queries need is missing, or declared of another kind.
const char* const kStoreFaults[] = {
    "DROP TABLE HD_ExceptionsDay",
    "DROP TABLE HD_HolidaysNotes",
    "DROP TABLE HD_Holidays",
    "CREATE TABLE h AS SELECT guid, HolidaysDay, HolidaysMonth, HolidaysCountry, "
    "HolidaysStartYear AS StartYear, HolidaysEndYear, HolidaysType FROM HD_Holidays; "
    "DROP TABLE HD_Holidays; ALTER TABLE h RENAME TO HD_Holidays",
    "CREATE TABLE n AS SELECT ref_other, Lang, Caption AS Text FROM HD_HolidaysNotes; "
    "DROP TABLE HD_HolidaysNotes; ALTER TABLE n RENAME TO HD_HolidaysNotes",
    "CREATE TABLE x AS SELECT guid, ExcepDay AS Day, ExceptTypeDay, ExceptCountry "
    "FROM HD_ExceptionsDay; DROP TABLE HD_ExceptionsDay; ALTER TABLE x RENAME TO HD_ExceptionsDay",
    "DROP TABLE HD_ExceptionsDay; CREATE TABLE HD_ExceptionsDay (guid TEXT, ExcepDay TEXT, "
    "ExceptTypeDay INTEGER, ExceptCountry TEXT); INSERT INTO HD_ExceptionsDay VALUES "
    "('t1','44000.5',1,'XX')",
    "DROP TABLE HD_Holidays; CREATE TABLE HD_Holidays (guid TEXT, HolidaysDay TEXT, "
    "HolidaysMonth TEXT, HolidaysCountry TEXT, HolidaysStartYear TEXT, HolidaysEndYear TEXT, "
    "HolidaysType TEXT); INSERT INTO HD_Holidays VALUES ('t2','8','3','XX','2000','2030','1')",
};

FixtureDb RandomDb(Rng& rng) {
  FixtureDb db("XX");
  int serial = 0;
  auto guid = [&](const char* kind) { return std::string(kind) + std::to_string(++serial); };
  auto note = [&](const std::string& g) {
    if (!OneIn(rng, 4)) db.Note(g, "en", "name of " + g);
    if (OneIn(rng, 2)) db.Note(g, "ru", "имя " + g);
  };
  const double base = MakeDay(2016, 1, 1);
  const int span = static_cast<int>(MakeDay(2030, 1, 1) - base);
  for (const std::string country : {"XX", "YY"}) {
    db.ForCountry(country);
    for (int i = Pick(rng, 0, 14); i > 0; --i) {
      const std::string g = guid("h");
      const int day = Pick(rng, 1, 28), month = Pick(rng, 1, 12);
      const int from = Pick(rng, 2014, 2030);
      db.Holiday(g, day, month, from, from + Pick(rng, -1, 12));
      note(g);
      if (OneIn(rng, 5)) {  // a second row on the same date
        const std::string g2 = guid("h");
        db.Holiday(g2, day, month, Pick(rng, 2014, 2024), Pick(rng, 2020, 2032));
        note(g2);
      }
    }
    if (OneIn(rng, 8)) db.Holiday(guid("h"), 1, 1, 1, 9999);  // every year there is
    if (OneIn(rng, 6)) db.Holiday(guid("h"), 25, 12, 99, 101);
    if (OneIn(rng, 6)) db.Holiday(guid("h"), 30, 12, 9998, 10000);
    if (OneIn(rng, 3)) db.Holiday(guid("h"), 29, 2, 2020, 2024);  // valid in leap years
    for (int i = Pick(rng, 0, 3); i > 0; --i) AddBadHoliday(db, rng, country, guid("h"));

    for (int i = Pick(rng, 0, 40); i > 0; --i) {
      const std::string g = guid("x");
      const double at = base + Pick(rng, 0, span - 1);
      // A time of day in whole seconds: never in the day's last millisecond.
      const double time = OneIn(rng, 3) ? 0.0 : Pick(rng, 0, 86399) / 86400.0;
      const bool work = OneIn(rng, 2);
      db.Exception(g, at + time, work);
      note(g);
      if (OneIn(rng, 5)) {  // another transfer on that day, of either kind
        const std::string g2 = guid("x");
        db.Exception(g2, at + Pick(rng, 0, 86399) / 86400.0, OneIn(rng, 2));
        note(g2);
      }
    }
    if (OneIn(rng, 4)) db.Exception(guid("x"), MakeDay(100, 3, 1) + 0.5, true);
    if (OneIn(rng, 4)) db.Exception(guid("x"), MakeDay(9999, 12, 20), false);
    if (OneIn(rng, 3)) {  // a transfer without a key
      db.Sql("INSERT INTO HD_ExceptionsDay VALUES (NULL," +
             std::to_string(base + Pick(rng, 0, span - 1)) + ",1,'" + country + "')");
    }
  }
  if (OneIn(rng, 3)) db.Sql("INSERT INTO HD_HolidaysNotes VALUES ('h1','en',NULL)");
  // Transfers no query picks up: of another kind, without a day, or a day as text.
  db.Sql("INSERT INTO HD_ExceptionsDay VALUES ('k1'," + std::to_string(MakeDay(2020, 3, 3)) +
         ",2,'XX'), ('k2',NULL,1,'XX'), ('k3','x',0,'XX'), ('k4','" +
         std::to_string(MakeDay(2021, 6, 7)) + "',1,'XX')");
  if (OneIn(rng, 6)) db.Sql(kStoreFaults[Pick(rng, 0, std::size(kStoreFaults) - 1)]);
  return db;
}

// ---- Random arguments ----

double RandomDate(Rng& rng) {
  const double time = OneIn(rng, 2) ? 0.0 : Pick(rng, 0, 86399) / 86400.0;
  switch (Pick(rng, 0, 19)) {
    case 0: return MakeDay(100, 1, 1) + Pick(rng, 0, 400) + time;
    case 1: return MakeDay(9999, 12, 31) - Pick(rng, 0, 400) + time;
    case 2: return OneIn(rng, 2) ? MakeDay(99, 12, 31) : MakeDay(10000, 1, 1);
    case 3: return std::numeric_limits<double>::quiet_NaN();
    case 4: {  // a month's last day: the 30/360 counts turn on the 31st and February's end
      const int y = Pick(rng, 2015, 2030), m = Pick(rng, 1, 12);
      return (m == 12 ? MakeDay(y + 1, 1, 1) : MakeDay(y, m + 1, 1)) - 1 + time;
    }
    default: return MakeDay(2015, 1, 1) + Pick(rng, 0, 16 * 365) + time;
  }
}

double RandomSecond(Rng& rng, double first) {
  if (!std::isfinite(first)) return first;
  switch (Pick(rng, 0, 7)) {
    case 0: return first;
    case 1: return first - Pick(rng, 1, 40);
    case 2: return first + Pick(rng, 1, 20) * 365 + Pick(rng, 0, 30);  // years
    case 3: return RandomDate(rng);
    default: return first + Pick(rng, 0, 400) + (OneIn(rng, 3) ? 0.25 : 0.0);
  }
}

struct Args {
  std::u16string country, lang;
  HVCalcOptions options{};
  TWorkWeekMask week{};

  std::string Describe() const {
    std::string s = "country=" + hvcal::ToUtf8(country) + " lang=" + hvcal::ToUtf8(lang) +
                    " CalcFirstDay=" + std::to_string(options.CalcFirstDay) +
                    " CalcType=" + std::to_string(options.CalcType) +
                    " FirstDayOfWeek=" + std::to_string(options.FirstDayOfWeek) +
                    " CalcFirstWD=" + std::to_string(options.CalcFirstWD) +
                    " CalcLastWD=" + std::to_string(options.CalcLastWD) +
                    " GetHolidaysInfo=" + std::to_string(options.GetHolidaysInfo) + " week=";
    for (uint8_t d : week.days) s += std::to_string(d) + ",";
    return s;
  }
};

// A few masks per database, as hosts use one or two: each new mask costs the calendar a
// ranking of its whole span, which the edge rows make thousands of years long.
std::vector<TWorkWeekMask> RandomMasks(Rng& rng) {
  std::vector<TWorkWeekMask> masks(5);
  for (auto& d : masks[1].days) d = 1;  // masks[0] is all off
  for (size_t m = 2; m < masks.size(); ++m) {
    for (auto& d : masks[m].days) d = static_cast<uint8_t>(OneIn(rng, 10) ? 7 : Pick(rng, 0, 1));
  }
  return masks;
}

Args RandomArgs(Rng& rng, const std::vector<TWorkWeekMask>& masks) {
  Args a;
  static const char16_t* const kCountries[] = {u"XX", u"XX", u"XX", u"YY", u"ZZ", u""};
  static const char16_t* const kLangs[] = {u"en", u"en", u"ru", u"de", u""};
  a.country = kCountries[Pick(rng, 0, 5)];
  a.lang = kLangs[Pick(rng, 0, 4)];
  HVCalcOptions& o = a.options;
  o.CalcFirstDay = static_cast<HVBool>(Pick(rng, 0, 4) == 0 ? 0 : Pick(rng, 1, 2));
  o.CalcType = OneIn(rng, 5) ? Pick(rng, 0, 4) : HV_CALC_CALENDAR;
  o.FirstDayOfWeek = static_cast<uint8_t>(Pick(rng, 0, 9));
  o.CalcFirstWD = static_cast<HVBool>(Pick(rng, 0, 1));
  o.CalcLastWD = static_cast<HVBool>(Pick(rng, 0, 1));
  o.GetHolidaysInfo = static_cast<HVBool>(Pick(rng, 0, 1));
  a.week = masks[Pick(rng, 0, 9) < 2 ? Pick(rng, 0, 1) : Pick(rng, 2, 4)];
  return a;
}

// Points the options at the texts of args, which must outlive them.
HVCalcOptions OptionsOf(const Args& a) {
  HVCalcOptions o = a.options;
  o.country = a.country.empty() ? nullptr : a.country.c_str();
  o.HolidaysInfoLang = a.lang.c_str();
  return o;
}

// Runs a reference algorithm as the export runs its own: the export's argument checks, then
// the algorithm on the current module under its lock. Returns the error as ExportError does.
std::string LiteralRun(const std::function<void(hv::store::Module&)>& body) {
  try {
    std::shared_ptr<hv::store::Module> m = hv::store::CurrentModule();
    auto hold = m->Lock();
    body(*m);
    return "error 0: \n";
  } catch (const hv::Error& e) {
    return "error " + std::to_string(static_cast<int>(e.kind())) + ": " + e.what() + "\n";
  }
}

void Check(double date, const char* what) { hv::core::CheckDateArgument(date, what); }

// ---- Records as the host leaves them before a call ----

void PrefillCalc(HVRResultCalc& r) {
  r = HVRResultCalc{};
  r.ExceptionIS = 1;
  r.InPerDays = r.InPerWeak = r.InPerMonth = r.InPerYear = 11;
  r.InPerFullWeak = r.InPerWorkDays = r.InPerHoliDays = 22;
  r.NextWorkDay = 1.5;
  r.EndDateIsHoliDay = 1;
  r.FirstWDisOther = r.LastWDisOther = 1;
  r.FirstWD_date = r.LastDW_date = 33.25;
  HVDynArraySetLength(reinterpret_cast<void**>(&r.InPerExeptionList), 2, sizeof(HVExceptInfo));
  r.InPerExeptionList[0] = {HV_EX_HOLIDAY, 44000.0, HVSysAllocStringLen(u"old", 3), 1};
  r.InPerExeptionList[1] = {HV_EX_DAYOFF, 44001.5, nullptr, 0};
}

void PrefillCalc2(HVRResultCalc2& r) {
  r = HVRResultCalc2{};
  r.DaysCount = r.SplitYears = r.SplitMonths = r.SplitDays = 9;
  r.WorkDaysCount = r.HoliDaysCount = 8;
  HVDynArraySetLength(reinterpret_cast<void**>(&r.PeriodList), 2, sizeof(HVPeriodItem));
  r.PeriodList[0] = {44000.0, tdHoliDay, HVSysAllocStringLen(u"kept", 4), etHoliday, 3};
  r.PeriodList[1] = {44001.0, tdWorkDay, nullptr, etnone, 4};
  HVDynArraySetLength(reinterpret_cast<void**>(&r.WorkDaysList), 1, sizeof(int32_t));
  r.WorkDaysList[0] = 1;
  HVDynArraySetLength(reinterpret_cast<void**>(&r.PreHoliDaysList), 2, sizeof(int32_t));
  r.PreHoliDaysList[0] = 0;
  r.PreHoliDaysList[1] = 5;
}

// ---- One operation, both ways ----

class CoreVsLiteral : public ::testing::Test {
 protected:
  void TearDown() override { FreeHVModul(); }

  void Open(const FixtureDb& db) {
    const std::u16string dir = U16(db.Write());
    SetDBFile(dir.c_str());
    createHVModul();
  }

  // Returns what the export gave: its error line first.
  std::string CompareCalcTwoDays(const Args& a, double first, double second) {
    const HVCalcOptions o = OptionsOf(a);
    HVRResultCalc core, literal;
    PrefillCalc(core);
    PrefillCalc(literal);
    CalcTwoDays(o, a.week, &core, first, second);
    const std::string coreOut = ExportError() + Dump(core);
    std::string literalOut = LiteralRun([&](hv::store::Module& m) {
      Check(first, "FirstDate");
      Check(second, "SecondDate");
      hv::literal::CalcTwoDays(m, hv::abi::CalcOptions::FromHost(o),
                               hv::abi::WeekFromHost(a.week), literal, first, second);
    });
    literalOut += Dump(literal);
    EXPECT_EQ(coreOut, literalOut) << "CalcTwoDays " << Num(first) << " " << Num(second) << " "
                                   << a.Describe();
    HVFreeResultCalc(&core);
    HVFreeResultCalc(&literal);
    return coreOut;
  }

  // Returns what the export gave: its error line first.
  std::string CompareFCalc(const Args& a, double start, double end) {
    const HVCalcOptions o = OptionsOf(a);
    HVRResultCalc core, literal;
    PrefillCalc(core);
    PrefillCalc(literal);
    FCalc(o, a.week, &start, &end, &core);
    const std::string coreOut = ExportError() + Dump(core);
    std::string literalOut = LiteralRun([&](hv::store::Module& m) {
      Check(start, "StartDate");
      Check(end, "EndDate");
      hv::literal::FCalc(m, hv::abi::CalcOptions::FromHost(o), hv::abi::WeekFromHost(a.week),
                         start, end, literal);
    });
    literalOut += Dump(literal);
    EXPECT_EQ(coreOut, literalOut) << "FCalc " << Num(start) << " " << Num(end) << " "
                                   << a.Describe();
    HVFreeResultCalc(&core);
    HVFreeResultCalc(&literal);
    return coreOut;
  }

  // Returns what the export gave: its error line first.
  std::string CompareCalcTwoDays2(const Args& a, double first, double second) {
    const HVCalcOptions o = OptionsOf(a);
    HVRResultCalc2 core, literal;
    PrefillCalc2(core);
    PrefillCalc2(literal);
    CalcTwoDays2(o, a.week, &core, first, second);
    const std::string coreOut = ExportError() + Dump(core);
    std::string literalOut = LiteralRun([&](hv::store::Module& m) {
      Check(first, "FirstDate");
      Check(second, "SecondDate");
      hv::literal::CalcTwoDays2(m, hv::abi::CalcOptions::FromHost(o),
                                hv::abi::WeekFromHost(a.week), literal, first, second);
    });
    literalOut += Dump(literal);
    EXPECT_EQ(coreOut, literalOut) << "CalcTwoDays2 " << Num(first) << " " << Num(second) << " "
                                   << a.Describe();
    HVFreeResultCalc2(&core);
    HVFreeResultCalc2(&literal);
    return coreOut;
  }

  // Returns what the export gave: its error line first.
  std::string CompareNextWorkDay(const Args& a, double from) {
    const HVCalcOptions o = OptionsOf(a);
    const double coreDate = CalcNextWorkDay(o, a.week, from);
    const std::string coreOut = ExportError() + Num(coreDate);
    double literalDate = from;
    std::string literalOut = LiteralRun([&](hv::store::Module& m) {
      Check(from, "FromDate");
      literalDate = hv::literal::CalcNextWorkDay(m, hv::abi::CalcOptions::FromHost(o),
                                                 hv::abi::WeekFromHost(a.week), from);
    });
    literalOut += Num(literalDate);
    EXPECT_EQ(coreOut, literalOut) << "CalcNextWorkDay " << Num(from) << " " << a.Describe();
    return coreOut;
  }

  // Returns what the export gave: its error line first.
  std::string CompareCalcDate(const Args& a, bool backward, uint8_t unit, int32_t amount, double start) {
    const HVCalcOptions o = OptionsOf(a);
    const double coreDate = CalcDate(o, a.week, backward, unit, amount, &start);
    const std::string coreOut = ExportError() + Num(coreDate);
    double literalDate = start;
    std::string literalOut = LiteralRun([&](hv::store::Module& m) {
      Check(start, "StartDate");
      literalDate = hv::literal::CalcDate(m, hv::abi::CalcOptions::FromHost(o),
                                          hv::abi::WeekFromHost(a.week), backward, unit, amount,
                                          start);
    });
    literalOut += Num(literalDate);
    EXPECT_EQ(coreOut, literalOut) << "CalcDate backward=" << backward << " unit=" << int{unit}
                                   << " amount=" << amount << " " << Num(start) << " "
                                   << a.Describe();
    return coreOut;
  }
};

TEST_F(CoreVsLiteral, RandomDatabasesOptionsAndPeriods) {
  Rng rng(Seed());
  for (int d = 0; d < kDatabases; ++d) {
    Open(RandomDb(rng));
    const std::vector<TWorkWeekMask> masks = RandomMasks(rng);
    for (int c = 0; c < kCasesPerDatabase; ++c) {
      const Args a = RandomArgs(rng, masks);
      const double first = RandomDate(rng);
      const double second = RandomSecond(rng, first);
      CompareCalcTwoDays(a, first, second);
      CompareFCalc(a, first, second);
      // A day list holds every day: most stay within two years, none beyond twenty.
      CompareCalcTwoDays2(a, first, std::min(second, first + (OneIn(rng, 4) ? 7400 : 800)));
      CompareNextWorkDay(a, first);
      const uint8_t unit = static_cast<uint8_t>(OneIn(rng, 12) ? Pick(rng, 6, 255) : Pick(rng, 0, 5));
      const int32_t amount = OneIn(rng, 8) ? Pick(rng, -400, 0) : Pick(rng, 0, 400);
      CompareCalcDate(a, OneIn(rng, 2), unit, amount, first);
      if (HasFailure()) return;  // one database's first mismatch says enough
    }
    FreeHVModul();
  }
}

// CalcDate by working days reads its answer off the calendar when nothing on the way can
// stop the search, and searches step by step otherwise: both against the reference, on
// moves of a few days, of months and of about ten years, where the direct answer gives way
// (a search that long may stop for want of progress first).
TEST_F(CoreVsLiteral, CalcDateByWorkingDaysShortAndLong) {
  Rng rng(Seed() + 1);
  for (int d = 0; d < 4; ++d) {
    Open(RandomDb(rng));
    const std::vector<TWorkWeekMask> masks = RandomMasks(rng);
    for (int c = 0; c < 30; ++c) {
      Args a = RandomArgs(rng, masks);
      if (!OneIn(rng, 8)) a.options.CalcType = HV_CALC_CALENDAR;
      int32_t amount = 0;
      switch (Pick(rng, 0, 3)) {
        case 0: amount = Pick(rng, 1, 5); break;
        case 1: amount = Pick(rng, 6, 300); break;
        default: amount = Pick(rng, 2400, 2700); break;  // ten years hold about 2600
      }
      CompareCalcDate(a, OneIn(rng, 2), HV_UNIT_WORKDAYS, amount, RandomDate(rng));
      if (HasFailure()) return;
    }
    FreeHVModul();
  }
}

// A description table whose text column is renamed fails only for the rows that have a
// description: the days of the rows read before such a row stay marked.
TEST_F(CoreVsLiteral, NamesFailAtTheFirstRowThatHasOne) {
  FixtureDb db("XX");
  db.Holiday("h1", 8, 3, 2020, 2030).Holiday("h2", 1, 5, 2020, 2030).Note("h2", "en", "May Day");
  db.Exception("x1", MakeDay(2024, 3, 9), true).Note("x1", "en", "moved");
  db.Sql(kStoreFaults[4]);
  Open(db);
  Args a;
  a.country = u"XX";
  a.lang = u"en";
  a.options.CalcFirstDay = 1;
  a.options.CalcType = HV_CALC_CALENDAR;
  a.options.FirstDayOfWeek = 2;
  a.options.GetHolidaysInfo = 1;
  for (auto& d : a.week.days) d = 1;
  const std::string list = CompareCalcTwoDays2(a, MakeDay(2024, 3, 1), MakeDay(2024, 5, 31));
  EXPECT_EQ(list.rfind("error 1: ", 0), 0u) << list;
  const std::string stats = CompareCalcTwoDays(a, MakeDay(2024, 3, 1), MakeDay(2024, 5, 31));
  EXPECT_EQ(stats.rfind("error 1: ", 0), 0u) << stats;
}

}  // namespace
}  // namespace hvtest
