// The questions a calendar answers, each from a query of arguments: a GET request's own, or
// one item of a batch (POST) whose fields stand for the query's parameters.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>
#include <vector>

#include "answers.h"
#include "hvcalendar/calendar.hpp"

namespace hvcal::serve {

using Question = std::function<Json(const hvcalendar::Calendar&, const httplib::Request& query)>;

struct NamedQuestion {
  std::string path;  // under /v1/calendars/{key}: "count", "days", "add", ...
  Question answer;
};

// Whether the days from a to b (either order) touch a provisional year of the calendar
// (projected from rules, not yet decreed), as the library's notices of counts and lists tell it.
bool Provisional(const hvcalendar::Calendar& cal, hvcalendar::Day a, hvcalendar::Day b);

// count (year= or from=, to=), days (date=, lang=), add (date=, n=, convention=),
// adjust (date=, convention=), next and previous (date=).
const std::vector<NamedQuestion>& CalendarQuestions();

}  // namespace hvcal::serve
