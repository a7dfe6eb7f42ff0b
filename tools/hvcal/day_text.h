// A day of a day list in words: what kind of day it is and why, and the list as a table,
// JSON or CSV.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "cli_country.h"

namespace hvcal::cli {

// "working", "day off" or "shortened" (a working day cut short before a holiday).
const char* KindText(const hv_day_info& d);
// Why: "week", "holiday", "transfer-off", "transfer-work".
const char* ReasonText(hv_day_kind kind);
// Why, in a word or two: "week", "holiday", "transfer", with ", shortened by 1 h" or
// ", part-day holiday" after it.
std::string WhyText(const hv_day_info& d);
// "holiday", "day off by transfer", "working day by transfer", "shortened day", ...
std::string KindPhrase(const hv_day_info& d);

nlohmann::ordered_json DayJson(const Country& country, const hv_day_info& d);
// {"days": n, "working_days": n, "days_off": n, "shortened_days": n, "list": [...]}
nlohmann::ordered_json DayListJson(const Country& country, const hv_day_list& list);
// A header line, then date,weekday,kind,reason,name per day.
void PrintDayListCsv(std::ostream& out, const Country& country, const hv_day_list& list);

}  // namespace hvcal::cli
