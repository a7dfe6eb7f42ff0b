#include "day_text.h"

#include "cli_country.h"

namespace hvcal::cli {

const char* KindText(TTypeday kind) {
  switch (kind) {
    case tdWorkDay: return "working";
    case tdHoliDay: return "day off";
    case tdPreHoliday: return "pre-holiday";
  }
  return "?";
}

const char* ReasonText(TMyExceptionType reason) {
  switch (reason) {
    case etnone: return "week";
    case etHoliday: return "holiday";
    case etdayoff: return "transfer-off";
    case etworkday: return "transfer-work";
  }
  return "?";
}

nlohmann::ordered_json DayListJson(const ResultCalc2& res) {
  nlohmann::ordered_json out;
  out["DaysCount"] = res->DaysCount;
  out["WorkDaysCount"] = res->WorkDaysCount;
  out["HoliDaysCount"] = res->HoliDaysCount;
  out["PreHoliDaysCount"] = res.preHoliDays().size();
  out["days"] = nlohmann::ordered_json::array();
  for (int64_t i = 0; i < res.dayCount(); ++i) {
    const HVPeriodItem& d = res.day(i);
    out["days"].push_back({{"date", FormatDate(d.Date)},
                           {"weekday", WeekdayName(d.WeekDay)},
                           {"kind", KindText(d.DateType)},
                           {"reason", ReasonText(d.hvException)},
                           {"name", WideToUtf8(d.Name)}});
  }
  return out;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

void PrintDayListCsv(std::ostream& out, const ResultCalc2& res) {
  out << "date,weekday,kind,reason,name\n";
  for (int64_t i = 0; i < res.dayCount(); ++i) {
    const HVPeriodItem& d = res.day(i);
    out << FormatDate(d.Date) << ',' << WeekdayName(d.WeekDay) << ',' << KindText(d.DateType)
        << ',' << ReasonText(d.hvException) << ',' << CsvField(WideToUtf8(d.Name)) << "\n";
  }
}

}  // namespace hvcal::cli
