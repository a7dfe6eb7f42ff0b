// CalcTwoDays in calendar mode through the C ABI: the worked examples, the faults mended
// (a day counts once, an empty period, transfers on whole days) and the errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.hpp"
#include "module_on.h"

namespace hvtest {
namespace {

constexpr TWorkWeekMask kMonFri{{1, 1, 1, 1, 1, 0, 0}};

// The week of Monday 4 March 2024.
const double kMon = MakeDay(2024, 3, 4), kTue = kMon + 1, kWed = kMon + 2, kSat = kMon + 5,
             kSun = kMon + 6;

// One country per scenario, all in one database.
std::string WorkedExamplesDb() {
  FixtureDb db;
  db.ForCountry("NONE");
  db.ForCountry("HWED").Holiday("hw", 6, 3, 2000, 2030).Note("hw", "en", "Wednesday feast");
  db.ForCountry("HSAT").Holiday("hs", 9, 3, 2000, 2030).Note("hs", "en", "Saturday feast");
  db.ForCountry("WSAT").Exception("ws", kSat, true).Note("ws", "en", "worked Saturday");
  db.ForCountry("WHOL").Holiday("hw2", 6, 3, 2000, 2030).Exception("wh", kWed, true);
  db.ForCountry("WWED").Exception("ww", kWed, true);
  db.ForCountry("OWED").Exception("ow", kWed, false);
  db.ForCountry("OHOL").Holiday("hw3", 6, 3, 2000, 2030).Exception("oh", kWed, false);
  db.ForCountry("OSUN").Exception("os", kSun, false);
  db.ForCountry("YEARS").Holiday("jan", 1, 1, 2000, 2030).Holiday("dec", 25, 12, 2000, 2030);
  // Rows that stand twice.
  db.ForCountry("H2").Holiday("a", 6, 3, 2000, 2030).Holiday("b", 6, 3, 2020, 2025);
  db.ForCountry("W2").Exception("w1", kSat, true).Exception("w2", kSat + 0.5, true);
  db.ForCountry("O2").Exception("o1", kWed, false).Exception("o2", kWed + 0.25, false);
  db.ForCountry("WO").Exception("wo1", kSat, true).Exception("wo2", kSat, false);
  db.ForCountry("WSATM").Exception("wm", kSat, true);
  db.ForCountry("WMON").Exception("wmon", kMon, false).Holiday("hmon", 4, 3, 2024, 2024);
  db.ForCountry("MANY").Exception("m1", kMon, false).Exception("m2", kTue, false)
      .Exception("m3", kWed, false).Exception("m4", kSat, true);
  return db.Write();
}

struct ExpectedEntry {
  int extype;
  double exdate;
  const char* exname;
  bool exconsider;
};

struct Case {
  const char* what;
  const char* country;
  double first, second;
  bool calcFirstDay, info;
  uint8_t firstDayOfWeek;
  int days, weeks, fullWeeks, work, off;
  bool exceptionIS;
  std::vector<ExpectedEntry> entries;
};

HVCalcOptions Options(const Case& c) {
  HVCalcOptions o{};
  static std::u16string country;
  country = U16(c.country);
  o.country = country.c_str();
  o.CalcFirstDay = c.calcFirstDay;
  o.CalcType = HV_CALC_CALENDAR;
  o.FirstDayOfWeek = c.firstDayOfWeek;
  o.GetHolidaysInfo = c.info;
  o.HolidaysInfoLang = u"en";
  return o;
}

class CalendarMode : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dir_ = new std::string(WorkedExamplesDb()); }
  static void TearDownTestSuite() { delete dir_; }
  void SetUp() override { module_ = std::make_unique<ModuleOn>(*dir_); }
  void TearDown() override { module_.reset(); }

  static std::string* dir_;
  std::unique_ptr<ModuleOn> module_;
};
std::string* CalendarMode::dir_ = nullptr;

TEST_F(CalendarMode, WorkedExamples) {
  const Case cases[] = {
      {"a plain week", "NONE", kMon, kSun, true, false, 2, 7, 1, 1, 5, 2, false, {}},
      {"aligned on Sunday", "NONE", kMon, kSun, true, false, 1, 7, 1, 0, 5, 2, false, {}},
      {"first day left out", "NONE", kMon, kSun, false, false, 2, 6, 0, 0, 4, 2, false, {}},
      {"one day left out", "NONE", kMon + 0.3, kMon + 0.6, false, false, 2, 0, 0, 0, 0, 0,
       false, {}},
      {"holiday on a Wednesday", "HWED", kMon, kSun, true, true, 2, 7, 1, 1, 4, 3, false,
       {{1, kWed, "Wednesday feast", true}}},
      {"holiday unlisted", "HWED", kMon, kSun, true, false, 2, 7, 1, 1, 4, 3, false, {}},
      {"holiday on a Saturday", "HSAT", kMon, kSun, true, true, 2, 7, 1, 1, 5, 2, false,
       {{1, kSat, "Saturday feast", false}}},
      {"worked Saturday", "WSAT", kMon, kSun, true, false, 2, 7, 1, 1, 6, 1, true,
       {{2, kSat, "ws", true}}},
      {"worked Saturday, described", "WSAT", kMon, kSun, true, true, 2, 7, 1, 1, 6, 1, true,
       {{2, kSat, "worked Saturday", true}}},
      {"worked holiday", "WHOL", kMon, kSun, true, true, 2, 7, 1, 1, 5, 2, true,
       {{1, kWed, "", true}, {2, kWed, "", true}}},
      {"worked holiday, unlisted", "WHOL", kMon, kSun, true, false, 2, 7, 1, 1, 5, 2, true,
       {{2, kWed, "wh", true}}},
      {"worked ordinary Wednesday", "WWED", kMon, kSun, true, false, 2, 7, 1, 1, 5, 2, true,
       {{2, kWed, "ww", false}}},
      {"day off on a Wednesday", "OWED", kMon, kSun, true, false, 2, 7, 1, 1, 4, 3, true,
       {{3, kWed, "ow", true}}},
      {"day off on a holiday", "OHOL", kMon, kSun, true, false, 2, 7, 1, 1, 4, 3, true,
       {{3, kWed, "oh", false}}},
      {"day off on a holiday, listed", "OHOL", kMon, kSun, true, true, 2, 7, 1, 1, 4, 3, true,
       {{1, kWed, "", true}, {3, kWed, "", false}}},
      {"day off on a Sunday", "OSUN", kMon, kSun, true, false, 2, 7, 1, 1, 5, 2, true,
       {{3, kSun, "os", false}}},
      // 1 December 2020 (Tuesday) to 31 January 2021: 62 days, 44 working by the mask.
      {"a row tried in two years", "YEARS", MakeDay(2020, 12, 1), MakeDay(2021, 1, 31), true,
       true, 2, 62, 8, 8, 42, 20, false,
       {{1, MakeDay(2021, 1, 1), "", true}, {1, MakeDay(2020, 12, 25), "", true}}},
      // Mended: a day counts once, whatever number of rows stands on it.
      {"two holiday rows on one date", "H2", kMon, kSun, true, true, 2, 7, 1, 1, 4, 3, false,
       {{1, kWed, "", true}, {1, kWed, "", false}}},
      {"two worked rows on one Saturday", "W2", kMon, kSun, true, false, 2, 7, 1, 1, 6, 1,
       true, {{2, kSat, "w1", true}, {2, kSat + 0.5, "w2", false}}},
      {"two day-off rows on one Wednesday", "O2", kMon, kSun, true, false, 2, 7, 1, 1, 4, 3,
       true, {{3, kWed, "o1", true}, {3, kWed + 0.25, "o2", false}}},
      {"a day off beats a worked day", "WO", kMon, kSun, true, false, 2, 7, 1, 1, 5, 2, true,
       {{2, kSat, "wo1", true}, {3, kSat, "wo2", true}}},
      // Mended: transfers meet the period on whole days.
      {"a first date at 18:00", "WSATM", kSat + 0.75, kSun, true, false, 2, 2, 0, 0, 1, 1, true,
       {{2, kSat, "wm", true}}},
      {"a last date at 00:00 and a transfer at noon", "W2", kMon, kSat, true, false, 2, 6, 0, 0,
       6, 0, true, {{2, kSat, "w1", true}, {2, kSat + 0.5, "w2", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hvcal::ResultCalc res;
    CalcTwoDays(Options(c), kMonFri, res.get(), c.first, c.second);
    ASSERT_EQ(HVLastError(), HV_OK) << HVLastErrorMessage();
    EXPECT_EQ(res->InPerDays, c.days);
    EXPECT_EQ(res->InPerWeak, c.weeks);
    EXPECT_EQ(res->InPerFullWeak, c.fullWeeks);
    EXPECT_EQ(res->InPerWorkDays, c.work);
    EXPECT_EQ(res->InPerHoliDays, c.off);
    EXPECT_EQ(res->ExceptionIS, c.exceptionIS);
    ASSERT_EQ(res.exceptionCount(), static_cast<int64_t>(c.entries.size()));
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const HVExceptInfo& e = res.exception(static_cast<int64_t>(i));
      EXPECT_EQ(e.extype, c.entries[i].extype) << i;
      EXPECT_EQ(e.exdate, c.entries[i].exdate) << i;
      EXPECT_EQ(hvcal::WideToUtf8(e.exname), c.entries[i].exname) << i;
      EXPECT_EQ(e.exconsider, c.entries[i].exconsider) << i;
    }
  }
}

TEST_F(CalendarMode, SplitsThePeriodIntoYearsAndMonths) {
  struct {
    double first, second;
    int years, months;
  } cases[] = {{kMon, kSun, 0, 0},
               {MakeDay(2020, 1, 15), MakeDay(2021, 3, 10), 1, 1},
               {MakeDay(2021, 1, 31), MakeDay(2021, 3, 1), 0, 1}};
  for (const auto& c : cases) {
    Case base{"", "NONE", c.first, c.second, true, false, 2, 0, 0, 0, 0, 0, false, {}};
    HVRResultCalc r{};
    CalcTwoDays(Options(base), kMonFri, &r, c.first, c.second);
    EXPECT_EQ(r.InPerYear, c.years);
    EXPECT_EQ(r.InPerMonth, c.months);
  }
}

TEST_F(CalendarMode, AppendsAfterTheCallersEntriesAndKeepsWhatItDoesNotName) {
  HVRResultCalc r;
  std::memset(&r, 0x5A, sizeof r);
  r.InPerExeptionList = nullptr;
  const HVRResultCalc before = r;
  void* list = nullptr;
  ASSERT_TRUE(HVDynArraySetLength(&list, 2, sizeof(HVExceptInfo)));
  r.InPerExeptionList = static_cast<HVExceptInfo*>(list);
  r.InPerExeptionList[0] = {HV_EX_HOLIDAY, 1.0, HVSysAllocStringLen(u"first", 5), 1};
  r.InPerExeptionList[1] = {HV_EX_DAYOFF, 2.0, nullptr, 0};
  Case c{"", "WSAT", kMon, kSun, true, false, 2, 0, 0, 0, 0, 0, false, {}};
  CalcTwoDays(Options(c), kMonFri, &r, kMon, kSun);
  hvcal::ResultCalc owner;
  *owner.get() = r;
  ASSERT_EQ(HVLastError(), HV_OK);
  ASSERT_EQ(owner.exceptionCount(), 3);
  EXPECT_EQ(hvcal::WideToUtf8(owner.exception(0).exname), "first");
  EXPECT_EQ(owner.exception(1).exdate, 2.0);
  EXPECT_EQ(owner.exception(2).extype, HV_EX_WORKDAY);
  EXPECT_EQ(r.InPerWorkDays, 6);
  EXPECT_EQ(std::memcmp(&r.NextWorkDay, &before.NextWorkDay,
                        offsetof(HVRResultCalc, InPerExeptionList) -
                            offsetof(HVRResultCalc, NextWorkDay)),
            0);
}

// The names of one call's entries share their memory, yet each is the host's to free on
// its own, in any order, before or after the record: the sanitizer build checks it.
TEST_F(CalendarMode, EachEntryNameIsFreedOnItsOwn) {
  Case c{"", "MANY", kMon, kSun, true, false, 2, 0, 0, 0, 0, 0, false, {}};
  HVRResultCalc r{};
  CalcTwoDays(Options(c), kMonFri, &r, c.first, c.second);
  ASSERT_EQ(HVLastError(), HV_OK);
  ASSERT_EQ(HVDynArrayLength(r.InPerExeptionList), 4);
  char16_t* kept = r.InPerExeptionList[2].exname;
  r.InPerExeptionList[2].exname = nullptr;
  HVSysFreeString(r.InPerExeptionList[0].exname);
  r.InPerExeptionList[0].exname = nullptr;
  HVFreeResultCalc(&r);
  EXPECT_EQ(std::u16string(kept, HVSysStringLen(kept)), u"m2");
  HVSysFreeString(kept);
}

TEST_F(CalendarMode, EntriesTheCallerLeftDoNotMakeHolidays) {
  // A holiday entry of another country's call on the same Wednesday.
  hvcal::ResultCalc res;
  Case holiday{"", "HWED", kMon, kSun, true, true, 2, 0, 0, 0, 0, 0, false, {}};
  CalcTwoDays(Options(holiday), kMonFri, res.get(), kMon, kSun);
  Case dayOff{"", "OWED", kMon, kSun, true, false, 2, 0, 0, 0, 0, 0, false, {}};
  CalcTwoDays(Options(dayOff), kMonFri, res.get(), kMon, kSun);
  EXPECT_EQ(res->InPerWorkDays, 4);
  EXPECT_EQ(res->InPerHoliDays, 3);
  ASSERT_EQ(res.exceptionCount(), 2);
  EXPECT_EQ(res.exception(1).exconsider, 1);
}

TEST_F(CalendarMode, AnEmptyPeriodCountsNothing) {
  // Wednesday to the Monday before, and with the first day left out: 1 and 2 days short.
  struct {
    double first, second;
    bool calcFirstDay;
    uint16_t days;
  } cases[] = {{kWed, kMon, true, 65535}, {kWed, kMon, false, 65534},
               {MakeDay(2024, 3, 1), MakeDay(2023, 3, 1), true, static_cast<uint16_t>(-365)}};
  for (const auto& c : cases) {
    Case base{"", "WHOL", c.first, c.second, c.calcFirstDay, true, 2, 0, 0, 0, 0, 0, false, {}};
    hvcal::ResultCalc res;
    CalcTwoDays(Options(base), kMonFri, res.get(), c.first, c.second);
    ASSERT_EQ(HVLastError(), HV_OK);
    EXPECT_EQ(res->InPerDays, c.days);
    EXPECT_EQ(static_cast<int16_t>(res->InPerDays), static_cast<int16_t>(c.days));
    EXPECT_EQ(res->InPerWeak, 0);
    EXPECT_EQ(res->InPerFullWeak, 0);
    EXPECT_EQ(res->InPerWorkDays, 0);
    EXPECT_EQ(res->InPerHoliDays, 0);
    EXPECT_EQ(res->ExceptionIS, 0);
    EXPECT_EQ(res.exceptionCount(), 0);
  }
}

TEST_F(CalendarMode, CountryOptionsThatNoCalculationReadsChangeNothing) {
  Case c{"", "WHOL", kMon, kSun, true, true, 2, 0, 0, 0, 0, 0, false, {}};
  HVCalcOptions a = Options(c);
  HVRResultCalc ra{};
  CalcTwoDays(a, kMonFri, &ra, kMon, kSun);
  HVCalcOptions b = a;
  b.counrysub = u"somewhere";
  b.CalcTypeHoliDays = HVHolidays{1, 1, 1, 1};
  b.CalcFirstWD = b.CalcLastWD = 1;
  HVRResultCalc rb{};
  CalcTwoDays(b, kMonFri, &rb, kMon, kSun);
  EXPECT_EQ(std::memcmp(&ra, &rb, offsetof(HVRResultCalc, InPerExeptionList)), 0);
  EXPECT_EQ(HVDynArrayLength(ra.InPerExeptionList), HVDynArrayLength(rb.InPerExeptionList));
  HVFreeResultCalc(&ra);
  HVFreeResultCalc(&rb);
}

// ---- Errors ----------------------------------------------------------------------------

HVRResultCalc Filled() {
  HVRResultCalc r;
  std::memset(&r, 0x5A, sizeof r);
  r.InPerExeptionList = nullptr;
  return r;
}

HVCalcOptions Calendar(const char16_t* country) {
  HVCalcOptions o{};
  o.country = country;
  o.CalcFirstDay = 1;
  o.CalcType = HV_CALC_CALENDAR;
  o.FirstDayOfWeek = 2;
  return o;
}

TEST(CalendarModeErrors, ABadRowEndsTheCallAndKeepsWhatWasWritten) {
  struct {
    const char* what;
    FixtureDb db;
    int kind;
  } cases[] = {
      // 29 February valid in 2021, a period in March 2021.
      {"29 February in a common year", FixtureDb("XX").Holiday("f", 29, 2, 2020, 2022),
       HV_ERR_DATE_ENCODE},
      {"empty day", FixtureDb("XX").Holiday("e", 1, 5, 2000, 2030).Sql(
                        "UPDATE HD_Holidays SET HolidaysDay = ''"),
       HV_ERR_CONVERT},
      {"null month", FixtureDb("XX").Holiday("e", 1, 5, 2000, 2030).Sql(
                         "UPDATE HD_Holidays SET HolidaysMonth = NULL"),
       HV_ERR_CONVERT},
      {"non-numeric month", FixtureDb("XX").Holiday("e", 1, 5, 2000, 2030).Sql(
                                "UPDATE HD_Holidays SET HolidaysMonth = 'May'"),
       HV_ERR_CONVERT},
      {"null first year", FixtureDb("XX").Holiday("e", 1, 5, 2000, 2030).Sql(
                              "UPDATE HD_Holidays SET HolidaysStartYear = NULL"),
       HV_ERR_CONVERT},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    ModuleOn module(c.db.Write());
    HVRResultCalc r = Filled();
    CalcTwoDays(Calendar(u"XX"), kMonFri, &r, MakeDay(2021, 3, 1), MakeDay(2021, 3, 31));
    EXPECT_EQ(HVLastError(), c.kind) << HVLastErrorMessage();
    // The mask counts were written; the split and ExceptionIS were not.
    EXPECT_EQ(r.InPerDays, 31);
    EXPECT_EQ(r.InPerWorkDays, 23);
    EXPECT_EQ(r.InPerHoliDays, 8);
    EXPECT_EQ(r.ExceptionIS, 0x5A);
    EXPECT_EQ(r.InPerYear, 0x5A5A);
  }
}

TEST(CalendarModeErrors, AMissingColumnWritesNothing) {
  FixtureDb db("XX");
  db.CustomSchema(
      "CREATE TABLE HD_Holidays (guid TEXT, HolidaysDay INTEGER, HolidaysMonth INTEGER, "
      "HolidaysCountry TEXT, HolidaysEndYear INTEGER, HolidaysType TEXT);"
      "CREATE TABLE HD_ExceptionsDay (guid TEXT, ExcepDay REAL, ExceptTypeDay INTEGER, "
      "ExceptCountry TEXT);"
      "CREATE TABLE HD_HolidaysNotes (ref_other TEXT, Lang TEXT, Caption TEXT);");
  ModuleOn module(db.Write());
  HVRResultCalc before = Filled();
  HVRResultCalc r = before;
  CalcTwoDays(Calendar(u"XX"), kMonFri, &r, MakeDay(2021, 3, 1), MakeDay(2021, 3, 31));
  EXPECT_EQ(HVLastError(), HV_ERR_STORE);
  EXPECT_NE(std::string(HVLastErrorMessage()).find("HolidaysStartYear"), std::string::npos);
  EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
}

TEST(CalendarModeErrors, NoModuleObject) {
  HVRResultCalc r{};
  CalcTwoDays(Calendar(u"XX"), kMonFri, &r, MakeDay(2021, 3, 1), MakeDay(2021, 3, 31));
  EXPECT_EQ(HVLastError(), HV_ERR_NO_MODULE);
}

}  // namespace
}  // namespace hvtest
