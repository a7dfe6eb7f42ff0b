// CalcTwoDays2 through the C ABI: the worked examples, and the errors with what they keep.
#include <gtest/gtest.h>

#include <cstddef>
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
const double kMon = MakeDay(2024, 3, 4), kTue = kMon + 1, kWed = kMon + 2, kFri = kMon + 4,
             kSat = kMon + 5, kSun = kMon + 6;

std::string DayListDb() {
  FixtureDb db;
  db.ForCountry("NONE");
  db.ForCountry("HWED").Holiday("hw", 6, 3, 2000, 2030).Note("hw", "en", "Wednesday feast");
  db.ForCountry("LATE").Holiday("late", 6, 3, 2025, 2030).Holiday("early", 6, 3, 2000, 2023);
  db.ForCountry("HW").Holiday("h", 6, 3, 2000, 2030).Note("h", "en", "feast")
      .Exception("w", kWed, true).Note("w", "en", "worked");
  db.ForCountry("WO").Exception("w2", kSat, true).Note("w2", "en", "worked")
      .Exception("o2", kSat + 0.5, false).Note("o2", "en", "rest");
  db.ForCountry("XONLY").Exception("x", kSat, true).Note("x", "en", "worked Saturday");
  db.ForCountry("MID").Exception("m", kSat, true).Note("m", "en", "worked Saturday")
      .Holiday("hs", 9, 3, 2024, 2024).Note("hs", "en", "Saturday feast");
  db.ForCountry("TWO").Holiday("t1", 6, 3, 2000, 2030).Note("t1", "en", "first")
      .Holiday("t2", 6, 3, 2000, 2030).Note("t2", "en", "second");
  // Around day 0 (30 December 1899): 12:00 on day 0 is written -0.5.
  db.ForCountry("ZERO").Exception("z0", -0.5, true).Exception("zm", -1.5, true);
  return db.Write();
}

struct Item {
  int type;
  int reason;
  const char* name;
};

struct Case {
  const char* what;
  const char* country;
  double first, second;
  bool calcFirstDay;
  std::vector<Item> items;
  std::vector<int32_t> work, off, pre;
  int years, months, days;
};

constexpr int W = tdWorkDay, H = tdHoliDay, P = tdPreHoliday;
constexpr int N = etnone, EH = etHoliday, EW = etworkday, EO = etdayoff;

HVCalcOptions Options(const char* country, bool calcFirstDay) {
  static std::u16string key;
  key = U16(country);
  HVCalcOptions o{};
  o.country = key.c_str();
  o.CalcFirstDay = calcFirstDay;
  o.CalcType = 99;  // not read
  o.HolidaysInfoLang = u"en";
  return o;
}

class DayList : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dir_ = new std::string(DayListDb()); }
  static void TearDownTestSuite() { delete dir_; }
  void SetUp() override { module_ = std::make_unique<ModuleOn>(*dir_); }
  void TearDown() override { module_.reset(); }

  static std::string* dir_;
  std::unique_ptr<ModuleOn> module_;
};
std::string* DayList::dir_ = nullptr;

TEST_F(DayList, WorkedExamples) {
  const Item wd{W, N, ""}, off{H, N, ""}, pre{P, N, ""};
  const Case cases[] = {
      {"one day left out", "NONE", kMon + 0.2, kMon + 0.9, false, {}, {}, {}, {}, 0, 0, 0},
      {"one day", "NONE", kMon + 0.2, kMon + 0.9, true, {wd}, {0}, {}, {}, 0, 0, 0},
      {"Monday to Sunday", "NONE", kMon, kSun, true, {wd, wd, wd, wd, pre, off, off},
       {0, 1, 2, 3, 4}, {5, 6}, {4}, 0, 0, 6},
      {"Friday to Tuesday", "NONE", kFri, kFri + 4, true, {pre, off, off, wd, wd},
       {0, 3, 4}, {1, 2}, {0}, 0, 0, 4},
      {"ending on a Friday", "NONE", kMon, kFri, true, {wd, wd, wd, wd, wd},
       {0, 1, 2, 3, 4}, {}, {}, 0, 0, 4},
      {"holiday on a Wednesday", "HWED", kMon, kFri, true,
       {wd, pre, {H, EH, "Wednesday feast"}, wd, wd}, {0, 1, 3, 4}, {2}, {1}, 0, 0, 4},
      {"rows outside their years", "LATE", kMon, kFri, true, {wd, wd, wd, wd, wd},
       {0, 1, 2, 3, 4}, {}, {}, 0, 0, 4},
      {"worked holiday", "HW", kTue, kWed, true, {wd, {W, EW, "worked"}}, {0, 1}, {}, {}, 0, 0,
       1},
      {"worked then rest", "WO", kFri, kSat, true, {pre, {H, EO, "rest"}}, {0}, {1}, {0}, 0, 0,
       1},
      {"exceptions without holidays", "XONLY", kSat, kSun, true,
       {{P, EW, "worked Saturday"}, off}, {0}, {1}, {0}, 0, 0, 1},
      {"the last holiday row names the day", "TWO", kWed, kWed, true, {{H, EH, "second"}}, {},
       {0}, {}, 0, 0, 0},
      // Mended: a first date at 18:00 still meets a transfer stored at midnight.
      {"a first date at 18:00", "MID", kSat + 0.75, kSun, true,
       {{P, EW, "worked Saturday"}, off}, {0}, {1}, {0}, 0, 0, 1},
      // Saturday 30 and Sunday 31 December 1899; the row of the 29th stays out.
      {"days around 30 December 1899", "ZERO", 0.0, 1.0, true, {{P, EW, ""}, off}, {0}, {1},
       {0}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hvcal::ResultCalc2 res;
    CalcTwoDays2(Options(c.country, c.calcFirstDay), kMonFri, res.get(), c.first, c.second);
    ASSERT_EQ(HVLastError(), HV_OK) << HVLastErrorMessage();
    ASSERT_EQ(res->DaysCount, static_cast<int32_t>(c.items.size()));
    ASSERT_EQ(res.dayCount(), res->DaysCount);
    const double firstDay = std::trunc(c.first) + (c.calcFirstDay ? 0 : 1);
    for (size_t i = 0; i < c.items.size(); ++i) {
      const HVPeriodItem& item = res.day(static_cast<int64_t>(i));
      EXPECT_EQ(item.Date, firstDay + static_cast<double>(i)) << i;
      EXPECT_EQ(item.DateType, c.items[i].type) << i;
      EXPECT_EQ(item.hvException, c.items[i].reason) << i;
      EXPECT_EQ(hvcal::WideToUtf8(item.Name), c.items[i].name) << i;
    }
    EXPECT_EQ(res.workDays(), c.work);
    EXPECT_EQ(res.holiDays(), c.off);
    EXPECT_EQ(res.preHoliDays(), c.pre);
    EXPECT_EQ(res->WorkDaysCount, static_cast<int32_t>(c.work.size()));
    EXPECT_EQ(res->HoliDaysCount, static_cast<int32_t>(c.off.size()));
    EXPECT_EQ(res->SplitYears, c.years);
    EXPECT_EQ(res->SplitMonths, c.months);
    EXPECT_EQ(res->SplitDays, c.days);
  }
}

TEST_F(DayList, WeekDaysAndTheSplitOfALongerPeriod) {
  hvcal::ResultCalc2 res;
  CalcTwoDays2(Options("NONE", true), kMonFri, res.get(), MakeDay(2020, 1, 15),
               MakeDay(2021, 3, 10));
  ASSERT_EQ(HVLastError(), HV_OK);
  EXPECT_EQ(res->SplitYears, 1);
  EXPECT_EQ(res->SplitMonths, 1);
  EXPECT_EQ(res->SplitDays, 26);
  for (int64_t i = 0; i < res.dayCount(); ++i) {
    // 15 January 2020 was a Wednesday.
    EXPECT_EQ(res.day(i).WeekDay, (i + 2) % 7 + 1) << i;
  }
}

TEST_F(DayList, AReusedRecordGrowsItsIndexListsAndReleasesCutItems) {
  hvcal::ResultCalc2 res;
  CalcTwoDays2(Options("HWED", true), kMonFri, res.get(), kMon, kSun);
  CalcTwoDays2(Options("NONE", true), kMonFri, res.get(), kMon, kMon + 1);
  ASSERT_EQ(HVLastError(), HV_OK);
  EXPECT_EQ(res->DaysCount, 2);
  EXPECT_EQ(res.dayCount(), 2);
  EXPECT_EQ(res->WorkDaysCount, 4 + 2);
  EXPECT_EQ(res->HoliDaysCount, 3);
  // The Wednesday's name went with its item (the sanitizer build sees a leak otherwise).
}

TEST_F(DayList, ALongerListKeepsTheNamesOfItsOldItemsAndWritesItsNewOnesWhole) {
  hvcal::ResultCalc2 res;
  CalcTwoDays2(Options("HWED", true), kMonFri, res.get(), kMon, kSun);
  // From the Tuesday, 19 days: items 0..6 are kept, the rest are new.
  CalcTwoDays2(Options("NONE", true), kMonFri, res.get(), kTue, kTue + 18);
  ASSERT_EQ(HVLastError(), HV_OK);
  ASSERT_EQ(res.dayCount(), 19);
  const HVPeriodItem* items = res->PeriodList;
  for (int i = 0; i < 19; ++i) {
    SCOPED_TRACE(i);
    const int weekday = (1 + i) % 7 + 1;  // the Tuesday is 2
    EXPECT_EQ(items[i].Date, kTue + i);
    EXPECT_EQ(items[i].WeekDay, weekday);
    EXPECT_EQ(items[i].hvException, etnone);
    const bool eve = weekday == 5 && i < 18;
    EXPECT_EQ(items[i].DateType, weekday >= 6 ? tdHoliDay : eve ? tdPreHoliday : tdWorkDay);
    // The old Wednesday's name stays with item 2; no other item has one.
    EXPECT_EQ(items[i].Name != nullptr, i == 2);
    if (i < 7) continue;
    // A new item is zero wherever no field stands (hosts compare records as bytes).
    const auto* bytes = reinterpret_cast<const unsigned char*>(&items[i]);
    for (size_t b = 0; b < sizeof(HVPeriodItem); ++b) {
      const bool field = b < offsetof(HVPeriodItem, DateType) + 1 ||
                         (b >= offsetof(HVPeriodItem, Name) && b < offsetof(HVPeriodItem, Name) + sizeof(char16_t*)) ||
                         b == offsetof(HVPeriodItem, hvException) || b == offsetof(HVPeriodItem, WeekDay);
      if (!field) {
        EXPECT_EQ(bytes[b], 0) << "byte " << b;
      }
    }
  }
  EXPECT_EQ(std::u16string(items[2].Name), u"Wednesday feast");
}

// ---- Errors ----------------------------------------------------------------------------

HVRResultCalc2 Filled() {
  HVRResultCalc2 r;
  std::memset(&r, 0x5A, sizeof r);
  r.PeriodList = nullptr;
  r.WorkDaysList = r.HoliDaysList = r.PreHoliDaysList = nullptr;
  return r;
}

TEST_F(DayList, ANegativeLengthWritesOnlyTheDayCount) {
  HVRResultCalc2 before = Filled();
  HVRResultCalc2 r = before;
  CalcTwoDays2(Options("HWED", false), kMonFri, &r, kWed, kMon + 0.5);
  EXPECT_EQ(HVLastError(), HV_ERR_RANGE);
  EXPECT_EQ(r.DaysCount, -2);
  r.DaysCount = before.DaysCount;
  EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
}

TEST_F(DayList, BadArgumentsWriteNothing) {
  const double cases[][2] = {{std::nan(""), kMon}, {kMon, HUGE_VAL}, {MakeDay(99, 12, 31), kMon},
                             {kMon, MakeDay(10000, 1, 1)}};
  for (const auto& c : cases) {
    HVRResultCalc2 before = Filled();
    HVRResultCalc2 r = before;
    CalcTwoDays2(Options("NONE", true), kMonFri, &r, c[0], c[1]);
    EXPECT_EQ(HVLastError(), HV_ERR_ARGUMENT);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
  }
  CalcTwoDays2(Options("NONE", true), kMonFri, nullptr, kMon, kSun);
  EXPECT_EQ(HVLastError(), HV_ERR_ARGUMENT);
}

TEST(DayListErrors, ABadRowEndsTheCallWithTheDayListBuilt) {
  struct {
    const char* what;
    FixtureDb db;
    int kind;
  } cases[] = {
      {"29 February in a common year", FixtureDb("XX").Holiday("f", 29, 2, 2020, 2022),
       HV_ERR_DATE_ENCODE},
      {"a null day reads as 0", FixtureDb("XX").Holiday("e", 1, 5, 2000, 2030).Sql(
                                    "UPDATE HD_Holidays SET HolidaysDay = NULL"),
       HV_ERR_DATE_ENCODE},
      {"non-numeric month", FixtureDb("XX").Holiday("e", 1, 5, 2000, 2030).Sql(
                                "UPDATE HD_Holidays SET HolidaysMonth = 'May'"),
       HV_ERR_CONVERT},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    ModuleOn module(c.db.Write());
    hvcal::ResultCalc2 res;
    CalcTwoDays2(Options("XX", true), kMonFri, res.get(), MakeDay(2021, 3, 1),
                 MakeDay(2021, 3, 31));
    EXPECT_EQ(HVLastError(), c.kind) << HVLastErrorMessage();
    EXPECT_EQ(res->DaysCount, 31);
    EXPECT_EQ(res.dayCount(), 31);
    EXPECT_EQ(res->WorkDaysList, nullptr);
  }
}

TEST(DayListErrors, TheDaysMarkedBeforeABadRowKeepTheirNames) {
  // Seventy named holidays, more than are ever written together, then a row that forms no
  // date (31 June, after them in row and in date order): every day marked before it has
  // its kind and its name.
  FixtureDb db("XX");
  for (int i = 0; i < 70; ++i) {
    const std::string guid = "h" + std::to_string(i);
    db.Holiday(guid, i % 28 + 1, 3 + i / 28, 2000, 2030).Note(guid, "en", "feast " + std::to_string(i));
  }
  db.Holiday("bad", 31, 6, 2020, 2022);
  ModuleOn module(db.Write());
  hvcal::ResultCalc2 res;
  CalcTwoDays2(Options("XX", true), kMonFri, res.get(), MakeDay(2021, 3, 1), MakeDay(2021, 5, 31));
  EXPECT_EQ(HVLastError(), HV_ERR_DATE_ENCODE) << HVLastErrorMessage();
  ASSERT_EQ(res.dayCount(), 92);
  for (int i = 0; i < 70; ++i) {
    const int64_t index = static_cast<int64_t>(MakeDay(2021, 3 + i / 28, i % 28 + 1) - MakeDay(2021, 3, 1));
    const HVPeriodItem& item = res.day(index);
    EXPECT_EQ(item.DateType, tdHoliDay) << i;
    EXPECT_EQ(item.hvException, etHoliday) << i;
    EXPECT_EQ(hvcal::WideToUtf8(item.Name), "feast " + std::to_string(i)) << i;
  }
}

TEST(DayListErrors, AMissingColumnIsAStoreError) {
  FixtureDb db("XX");
  db.CustomSchema(
      "CREATE TABLE HD_Holidays (guid TEXT, HolidaysDay INTEGER, HolidaysMonth INTEGER, "
      "HolidaysCountry TEXT, HolidaysStartYear INTEGER, HolidaysEndYear INTEGER);"
      "CREATE TABLE HD_ExceptionsDay (guid TEXT, ExceptTypeDay INTEGER, ExceptCountry TEXT);"
      "CREATE TABLE HD_HolidaysNotes (ref_other TEXT, Lang TEXT, Caption TEXT);");
  ModuleOn module(db.Write());
  hvcal::ResultCalc2 res;
  CalcTwoDays2(Options("XX", true), kMonFri, res.get(), MakeDay(2021, 3, 1), MakeDay(2021, 3, 31));
  EXPECT_EQ(HVLastError(), HV_ERR_STORE) << HVLastErrorMessage();
  EXPECT_EQ(res->DaysCount, 31);
}

}  // namespace
}  // namespace hvtest
