// The shipped database, as a host sees it: Russia's official yearly totals and the
// world samples, counted through the C ABI.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.h"

namespace {

using hvtest::MakeDay;
using hvtest::U16;

class ShippedData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetDBFile(U16(HV_SHIPPED_DB_DIR).c_str());
    createHVModul();
  }
  static void TearDownTestSuite() { FreeHVModul(); }

  static HVRResultCalc Year(const std::string& country, int year, const std::string& week) {
    std::u16string key = U16(country);
    HVCalcOptions o{};
    o.country = key.c_str();
    o.CalcType = HV_CALC_CALENDAR;
    o.CalcFirstDay = 1;
    o.FirstDayOfWeek = 2;
    TWorkWeekMask mask{};
    for (int i = 0; i < 7; ++i) mask.days[i] = week[i] == '1';
    HVRResultCalc r{};
    CalcTwoDays(o, mask, &r, MakeDay(year, 1, 1), MakeDay(year, 12, 31));
    EXPECT_EQ(HVLastError(), HV_OK) << country << " " << year << ": " << HVLastErrorMessage();
    HVFreeResultCalc(&r);
    return r;
  }
};

// The production calendar's totals: the compatibility interface never reads the paid
// non-working days of 2020 and 2021, and 2020 keeps its 248 working days.
TEST_F(ShippedData, RussiaOfficialTotalsForTheFiveDayWeek) {
  struct Case {
    int year, work, off;
  } cases[] = {
      {2013, 247, 118}, {2014, 247, 118}, {2015, 247, 118}, {2016, 247, 119},
      {2017, 247, 118}, {2018, 247, 118}, {2019, 247, 118}, {2020, 248, 118},
      {2021, 247, 118}, {2022, 247, 118}, {2023, 247, 118}, {2024, 248, 118},
      {2025, 247, 118}, {2026, 247, 118},
  };
  for (const auto& c : cases) {
    HVRResultCalc r = Year("RU", c.year, "1111100");
    EXPECT_EQ(r.InPerWorkDays, c.work) << c.year;
    EXPECT_EQ(r.InPerHoliDays, c.off) << c.year;
  }
}

TEST_F(ShippedData, WorldSamplesMatchTheirSource) {
  std::ifstream in(HV_WORLD_SAMPLES);
  ASSERT_TRUE(in) << HV_WORLD_SAMPLES;
  std::string line;
  std::getline(in, line);  // header: key,week,expected_workdays,expected_daysoff
  int samples = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::stringstream fields(line);
    std::string key, week, work, off;
    std::getline(fields, key, ',');
    std::getline(fields, week, ',');
    std::getline(fields, work, ',');
    std::getline(fields, off, ',');
    HVRResultCalc r = Year(key, 2024, week);
    EXPECT_EQ(r.InPerWorkDays, std::stoi(work)) << key;
    EXPECT_EQ(r.InPerHoliDays, std::stoi(off)) << key;
    ++samples;
  }
  EXPECT_GE(samples, 20);
}

// The compatibility interface reads the rows in any year: Russia's open-ended holidays
// still make 1 May 2041 a day off there, past the years the data covers.
TEST_F(ShippedData, RowsCountPastTheCoveredYears) {
  std::u16string key = U16("RU");
  HVCalcOptions o{};
  o.country = key.c_str();
  o.CalcType = HV_CALC_CALENDAR;
  o.CalcFirstDay = 1;
  o.FirstDayOfWeek = 2;
  const TWorkWeekMask mask{{1, 1, 1, 1, 1, 0, 0}};
  HVRResultCalc r{};
  CalcTwoDays(o, mask, &r, MakeDay(2041, 5, 1), MakeDay(2041, 5, 1));
  EXPECT_EQ(HVLastError(), HV_OK) << HVLastErrorMessage();
  EXPECT_EQ(r.InPerWorkDays, 0);
  EXPECT_EQ(r.InPerHoliDays, 1);
  HVFreeResultCalc(&r);
}

TEST_F(ShippedData, Coverage) {
  struct Collect {
    std::vector<std::u16string> items;
    HVStringList abi() {
      return {this, [](void* s) { static_cast<Collect*>(s)->items.clear(); },
              [](void* s, const char16_t* t, int32_t n) {
                static_cast<Collect*>(s)->items.emplace_back(t, n);
              }};
    }
  } names, keys, subNames, subKeys, langs;
  HVStringList n = names.abi(), k = keys.abi(), sn = subNames.abi(), sk = subKeys.abi(),
               l = langs.abi();
  getCountres(&n, &k);
  ASSERT_EQ(HVLastError(), HV_OK) << HVLastErrorMessage();
  EXPECT_GE(keys.items.size(), 190u);
  // Sub-regions, all levels.
  std::vector<std::u16string> pending = keys.items;
  size_t subRegions = 0;
  while (!pending.empty()) {
    std::u16string parent = pending.back();
    pending.pop_back();
    getCountresSubject(parent.c_str(), &sn, &sk);
    subRegions += subKeys.items.size();
    pending.insert(pending.end(), subKeys.items.begin(), subKeys.items.end());
  }
  EXPECT_GE(subRegions, 300u);
  GetDiscriptionLang(&l);
  EXPECT_GE(langs.items.size(), 50u);
}

}  // namespace
