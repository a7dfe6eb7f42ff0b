// A day list as words: the kinds and reasons of its days, and the list as JSON or CSV.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "cli_common.h"
#include "hvcalendar/hvcalendar.hpp"

namespace hvcal::cli {

const char* KindText(TTypeday kind);
const char* ReasonText(TMyExceptionType reason);

// {"DaysCount", "WorkDaysCount", "HoliDaysCount", "PreHoliDaysCount", "days": [...]}
nlohmann::ordered_json DayListJson(const ResultCalc2& res);
// A header line, then date,weekday,kind,reason,name per day.
void PrintDayListCsv(std::ostream& out, const ResultCalc2& res);
// A text as a CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);

}  // namespace hvcal::cli
