#include "record_text.h"

#include <cstdint>
#include <cstdio>

#include "hvcalendar/hvcalendar.hpp"

namespace hvtest {

std::string Num(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%a", v);  // exact, and cheaper than decimal
  return buffer;
}

std::string Wide(const char16_t* s) {
  return s ? "'" + hvcal::ToUtf8(std::u16string(s, HVSysStringLen(s))) + "'" : "null";
}

std::string Dump(const HVRResultCalc& r) {
  std::string s = "ExceptionIS=" + std::to_string(r.ExceptionIS) +
                  " InPerDays=" + std::to_string(r.InPerDays) +
                  " InPerWeak=" + std::to_string(r.InPerWeak) +
                  " InPerMonth=" + std::to_string(r.InPerMonth) +
                  " InPerYear=" + std::to_string(r.InPerYear) +
                  " InPerFullWeak=" + std::to_string(r.InPerFullWeak) +
                  " InPerWorkDays=" + std::to_string(r.InPerWorkDays) +
                  " InPerHoliDays=" + std::to_string(r.InPerHoliDays) +
                  " NextWorkDay=" + Num(r.NextWorkDay) +
                  " EndDateIsHoliDay=" + std::to_string(r.EndDateIsHoliDay) +
                  " FirstWDisOther=" + std::to_string(r.FirstWDisOther) +
                  " FirstWD_date=" + Num(r.FirstWD_date) +
                  " LastWDisOther=" + std::to_string(r.LastWDisOther) +
                  " LastDW_date=" + Num(r.LastDW_date) + "\n";
  for (int64_t i = 0; i < HVDynArrayLength(r.InPerExeptionList); ++i) {
    const HVExceptInfo& e = r.InPerExeptionList[i];
    s += "  [" + std::to_string(i) + "] " + std::to_string(e.extype) + " " + Num(e.exdate) + " " +
         Wide(e.exname) + " " + std::to_string(e.exconsider) + "\n";
  }
  return s;
}

namespace {

std::string DumpIndexes(const char* name, const int32_t* list) {
  std::string s = std::string(name) + ":";
  for (int64_t i = 0; i < HVDynArrayLength(list); ++i) s += " " + std::to_string(list[i]);
  return s + "\n";
}

}  // namespace

std::string Dump(const HVRResultCalc2& r) {
  std::string s = "DaysCount=" + std::to_string(r.DaysCount) +
                  " Split=" + std::to_string(r.SplitYears) + "/" + std::to_string(r.SplitMonths) +
                  "/" + std::to_string(r.SplitDays) +
                  " WorkDaysCount=" + std::to_string(r.WorkDaysCount) +
                  " HoliDaysCount=" + std::to_string(r.HoliDaysCount) + "\n";
  for (int64_t i = 0; i < HVDynArrayLength(r.PeriodList); ++i) {
    const HVPeriodItem& p = r.PeriodList[i];
    s += "  [" + std::to_string(i) + "] " + Num(p.Date) + " " + std::to_string(p.DateType) + " " +
         Wide(p.Name) + " " + std::to_string(p.hvException) + " " + std::to_string(p.WeekDay) +
         "\n";
  }
  return s + DumpIndexes("work", r.WorkDaysList) + DumpIndexes("off", r.HoliDaysList) +
         DumpIndexes("pre", r.PreHoliDaysList);
}

std::string ExportError() {
  return "error " + std::to_string(HVLastError()) + ": " + HVLastErrorMessage() + "\n";
}

}  // namespace hvtest
