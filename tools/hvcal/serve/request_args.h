// The arguments of a request, checked: a malformed one is a Problem with status 400.
#pragma once

#include <httplib.h>

#include <stdexcept>
#include <string>

#include "hvcalendar/calendar.hpp"

namespace hvcal::serve {

// An answer that is an error: its HTTP status and the message for "detail".
struct Problem {
  int status;
  std::string detail;
};

// YYYY-MM-DD, a day that exists.
hvcalendar::Day DayArg(const std::string& text, const std::string& what);
// A query parameter; a Problem 400 when it is missing and required.
std::string Param(const httplib::Request& req, const std::string& name, bool required);
// A whole number in [low, high].
long long WholeArg(const std::string& text, const std::string& what, long long low, long long high);
double NumberArg(const std::string& text, const std::string& what, double low, double high);
// A key as a path segment (DE-BY, de-by, DE-BY+AT, Bayern): printable, not too long.
std::string KeyArg(const std::string& text);
// A language code (en, ru, pt-BR); "" for the rows' own names.
std::string LangArg(const httplib::Request& req);

// The period of `year=`, or of `from=` and `to=`; a Problem 422 when to comes before from
// or it spans more than maxYears.
struct Period {
  hvcalendar::Day first, last;
};
Period PeriodArgs(const httplib::Request& req, int maxYears);

}  // namespace hvcal::serve
