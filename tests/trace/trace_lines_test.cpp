// The trace lines of both period operations, from a build of the library with the trace log
// on (no timestamps): their texts, Cyrillic included, and their order.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exports/trace_log.h"
#include "fixture_db.h"
#include "hvcalendar/hvcalendar.h"
#include "base/text.h"

namespace hvtest {
namespace {

std::vector<std::string> ReadLog(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Date(double d) { return hv::ToUtf8(hv::diag::ShortDateText(d)); }

TEST(TraceLines, BothOperationsTraceTheirSteps) {
  // The log writes in the character set of the environment's locale, read at its first
  // line; this test wants the Cyrillic as it is, whatever the environment it runs in.
  ASSERT_EQ(setenv("LC_ALL", "C.UTF-8", 1), 0);
  ASSERT_TRUE(std::setlocale(LC_ALL, ""));
  const std::string log = HV_TRACE_LOG_FILE;
  const double mon = MakeDay(2024, 3, 4), wed = mon + 2, fri = mon + 4, sat = mon + 5,
               sun = mon + 6;
  FixtureDb db("XX");
  db.Holiday("h", 6, 3, 2000, 2030).Exception("w", wed, true).Exception("s", sat, true)
      .Exception("o", fri, false);
  db.ForCountry("EMPTY");
  SetDBFile(U16(db.Write()).c_str());
  createHVModul();
  const TWorkWeekMask week{{1, 1, 1, 1, 1, 0, 0}};
  HVCalcOptions o{};
  o.country = u"XX";
  o.CalcFirstDay = 1;
  o.CalcType = HV_CALC_CALENDAR;
  o.FirstDayOfWeek = 2;
  o.GetHolidaysInfo = 1;

  std::filesystem::remove(log);
  HVRResultCalc r{};
  CalcTwoDays(o, week, &r, mon, sun);
  ASSERT_EQ(HVLastError(), HV_OK) << HVLastErrorMessage();
  HVFreeResultCalc(&r);
  // The transfers come in the order of their dates: the Wednesday, then the Saturday.
  EXPECT_EQ(ReadLog(log), (std::vector<std::string>{
                              "index=3 Кол-во Вых.-2 Раб.-5",
                              "Найдено празников 1",
                              "index=4 Кол-во Раб. и Выход. с учетом праздников",
                              "Кол-во П 3 Кол-во Р 4",
                              "кол-во записей о раб. днях 2",
                              "проверку был ли праздник на эту дату " + Date(wed),
                              "index=5 Кол-во Раб. и Выход. с учетом Переносов как рабочий день",
                              "Кол-во П 1 Кол-во Р 6",
                              "index=6 Кол-во Раб. и Выход. с учетом Переносов как выходной день",
                              "Кол-во П 2 Кол-во Р 5",
                              "GetPeriodYMD: y- 0, m-0, d-6",
                              "END============CalcTwoDays=================",
                          }));

  std::filesystem::remove(log);
  HVRResultCalc2 r2{};
  CalcTwoDays2(o, week, &r2, mon + 0.5, sun + 0.5);
  ASSERT_EQ(HVLastError(), HV_OK) << HVLastErrorMessage();
  HVFreeResultCalc2(&r2);
  EXPECT_EQ(ReadLog(log), (std::vector<std::string>{
                              "===============CalcTwoDays2====" + Date(mon) + "-" + Date(sun),
                              "CTD2-Holidays count=1",
                              "кол-во записей о раб. днях2",
                              "WorkDay - " + Date(wed),
                              "WorkDay - " + Date(sat),
                              "Holiday - " + Date(fri),
                              "GetPeriodYMD: y- 0, m-0, d-6",
                              "END===============CalcTwoDays2=================",
                          }));

  std::filesystem::remove(log);
  o.country = u"EMPTY";
  CalcTwoDays2(o, week, &r2, mon, mon);
  HVFreeResultCalc2(&r2);
  EXPECT_EQ(ReadLog(log), (std::vector<std::string>{
                              "===============CalcTwoDays2====" + Date(mon) + "-" + Date(mon),
                              "Holidays not found",
                              "кол-во записей о раб. днях0",
                              "GetPeriodYMD: y- 0, m-0, d-0",
                              "END===============CalcTwoDays2=================",
                          }));

  // An error ends the operation before its closing lines.
  std::filesystem::remove(log);
  FreeHVModul();
  SetDBFile(U16(FixtureDb("XX").Holiday("f", 29, 2, 2021, 2021).Write()).c_str());
  createHVModul();
  o.country = u"XX";
  CalcTwoDays(o, week, &r, MakeDay(2021, 3, 1), MakeDay(2021, 3, 31));
  EXPECT_EQ(HVLastError(), HV_ERR_DATE_ENCODE);
  HVFreeResultCalc(&r);
  EXPECT_EQ(ReadLog(log), (std::vector<std::string>{"index=3 Кол-во Вых.-8 Раб.-23",
                                                    "Найдено празников 1"}));
  FreeHVModul();
}

}  // namespace
}  // namespace hvtest
