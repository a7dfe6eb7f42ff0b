// A day of a day list in words: what kind of day it is and why, and the list as a table,
// JSON or CSV. JSON and CSV give the kind by its name in every host ("transferred_off");
// the tables may say it in words.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "cli_country.h"

namespace hvcal::cli {

// "working", "day off" or "shortened" (a working day cut short before a holiday).
const char* StatusText(const hvcalendar::DayInfo& d);
// Why, in a word or two: "week", "holiday", "transfer", with ", shortened by 1 h" or
// ", part-day holiday" after it.
std::string WhyText(const hvcalendar::DayInfo& d);
// "holiday", "day off by transfer", "working day by transfer", "shortened day", ...
std::string KindPhrase(const hvcalendar::DayInfo& d);

// One day, the same fields in every answer that gives days (is, days, month, holidays):
// {"date", "weekday", "kind" (its name: "transferred_off"), "working", "shortened",
//  "hours_cut", "part_day", "name", "why" (WhyText)}
nlohmann::ordered_json DayJson(const Country& country, const hvcalendar::DayInfo& d);
// {"country": key, "days": n, "working_days": n, "days_off": n, "shortened_days": n,
//  "list": [...]}
nlohmann::ordered_json DayListJson(const Country& country, const hvcalendar::DayList& list);
// The CSV header, and one line a day: date,weekday,kind,working,shortened,name.
extern const char* const kDayCsvHeader;
void PrintDayCsv(std::ostream& out, const Country& country, const hvcalendar::DayInfo& d);
void PrintDayListCsv(std::ostream& out, const Country& country, const hvcalendar::DayList& list);

}  // namespace hvcal::cli
