#include "request_args.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <regex>

namespace hvcal::serve {
namespace {

std::string Shown(const std::string& text) {
  return "'" + (text.size() > 40 ? text.substr(0, 40) + "..." : text) + "'";
}

}  // namespace

// Read by hand rather than by a regular expression: it is on the path of nearly every answer.
hvcalendar::Day DayArg(const std::string& text, const std::string& what) {
  auto digits = [&](size_t at, size_t n) {
    int value = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  hv_day day = 0;
  const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-';
  const int y = shaped ? digits(0, 4) : -1, m = shaped ? digits(5, 2) : -1,
            d = shaped ? digits(8, 2) : -1;
  if (y < 0 || m < 0 || d < 0 || hv_day_from_ymd(y, m, d, &day) != HV_OK) {
    throw Problem{400, what + ": " + Shown(text) + " is no date of 0100-01-01 .. 9999-12-31 (YYYY-MM-DD)"};
  }
  return hvcalendar::FromDayNumber(day);
}

std::string Param(const httplib::Request& req, const std::string& name, bool required) {
  if (!req.has_param(name.c_str())) {
    if (required) throw Problem{400, "the query needs " + name + "="};
    return {};
  }
  return req.get_param_value(name.c_str());
}

long long WholeArg(const std::string& text, const std::string& what, long long low, long long high) {
  static const std::regex whole(R"([+-]?\d{1,18})");
  if (!std::regex_match(text, whole)) throw Problem{400, what + ": " + Shown(text) + " is no whole number"};
  const long long n = std::stoll(text);
  if (n < low || n > high) {
    throw Problem{400, what + ": " + text + " lies outside " + std::to_string(low) + " .. " +
                           std::to_string(high)};
  }
  return n;
}

double NumberArg(const std::string& text, const std::string& what, double low, double high) {
  static const std::regex number(R"(\d{1,6}(\.\d{1,6})?)");
  if (!std::regex_match(text, number)) throw Problem{400, what + ": " + Shown(text) + " is no number"};
  const double x = std::strtod(text.c_str(), nullptr);
  if (!(x >= low && x <= high)) throw Problem{400, what + ": " + text + " lies outside the range"};
  return x;
}

std::string KeyArg(const std::string& text) {
  if (text.empty() || text.size() > 200) throw Problem{400, "a key of 1 to 200 bytes is needed"};
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) throw Problem{400, "the key holds a control character"};
  }
  return text;
}

std::string LangArg(const httplib::Request& req) {
  if (!req.has_param("lang")) return "en";
  const std::string lang = req.get_param_value("lang");
  static const std::regex code(R"([A-Za-z]{2,3}(-[A-Za-z0-9]{2,8}){0,3})");
  if (!lang.empty() && !std::regex_match(lang, code)) {
    throw Problem{400, "lang: " + Shown(lang) + " is no language code (en, ru, pt-BR)"};
  }
  return lang;
}

Period PeriodArgs(const httplib::Request& req, int maxYears) {
  Period p;
  if (req.has_param("year")) {
    if (req.has_param("from") || req.has_param("to")) {
      throw Problem{400, "give year= or from= and to=, not both"};
    }
    const int year = static_cast<int>(WholeArg(req.get_param_value("year"), "year", 100, 9999));
    p.first = hvcalendar::Day{std::chrono::year{year} / 1 / 1};
    p.last = hvcalendar::Day{std::chrono::year{year} / 12 / 31};
  } else if (req.has_param("from") || req.has_param("to")) {
    p.first = DayArg(Param(req, "from", true), "from");
    p.last = DayArg(Param(req, "to", true), "to");
  } else {
    throw Problem{400, "the query needs year= or from= and to="};
  }
  if (p.last < p.first) throw Problem{422, "to comes before from"};
  if ((p.last - p.first).count() > 366LL * maxYears) {
    throw Problem{422, "the period spans more than " + std::to_string(maxYears) + " years"};
  }
  return p;
}

}  // namespace hvcal::serve
