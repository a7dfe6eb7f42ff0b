#include "calendar_questions.h"

#include <algorithm>
#include <chrono>

#include "request_args.h"

namespace hvcal::serve {
namespace {

using hvcalendar::Day;
using hvcalendar::IsoDate;

// Counts reach over the library's whole range.
constexpr int kCountYears = 10000;

hvcalendar::Convention ConventionArg(const std::string& text) {
  try {
    return hvcalendar::ParseConvention(text);
  } catch (const hvcalendar::Error& e) {
    throw Problem{400, std::string("convention: ") + e.what()};
  }
}

Json Count(const hvcalendar::Calendar& cal, const httplib::Request& q) {
  const Period p = PeriodArgs(q, kCountYears);
  const hvcalendar::Counts c = cal.Count(p.first, p.last);
  return Json{{"key", cal.Info().key},
              {"from", IsoDate(p.first)},
              {"to", IsoDate(p.last)},
              {"calendar_days", c.calendar_days},
              {"working_days", c.working_days},
              {"days_off", c.days_off},
              {"holidays", c.holidays},
              {"weeks", c.weeks},
              {"outside_data", c.outside_data},
              {"provisional", c.provisional}};
}

Json OneDay(const hvcalendar::Calendar& cal, const httplib::Request& q) {
  const Day day = DayArg(Param(q, "date", true), "date");
  const hvcalendar::DayList list = cal.AllDays(day, day, LangArg(q));
  Json out = DayJson(list[0]);
  out["key"] = cal.Info().key;
  out["outside_data"] = list.outside_data;
  out["provisional"] = list.provisional;
  return out;
}

Json Add(const hvcalendar::Calendar& cal, const httplib::Request& q) {
  const Day from = DayArg(Param(q, "date", true), "date");
  const long long n = WholeArg(Param(q, "n", true), "n", -4000000, 4000000);
  const std::string convention = Param(q, "convention", false);
  const hvcalendar::Convention roll =
      convention.empty() ? hvcalendar::Convention::unadjusted : ConventionArg(convention);
  const std::array<Day, 1> days{from};
  const std::array<int64_t, 1> offsets{n};
  const Day result = cal.AddMany(days, offsets, roll)[0];
  return Json{{"key", cal.Info().key},
              {"date", IsoDate(from)},
              {"n", n},
              {"convention", hvcalendar::Name(roll)},
              {"result", IsoDate(result)},
              {"provisional", Provisional(cal, from, result)}};
}

Json Adjust(const hvcalendar::Calendar& cal, const httplib::Request& q) {
  const Day day = DayArg(Param(q, "date", true), "date");
  const hvcalendar::Convention roll = ConventionArg(Param(q, "convention", true));
  const Day result = cal.Adjust(day, roll);
  return Json{{"key", cal.Info().key},
              {"date", IsoDate(day)},
              {"convention", hvcalendar::Name(roll)},
              {"result", IsoDate(result)},
              {"provisional", Provisional(cal, day, result)}};
}

Question Step(bool next) {
  return [next](const hvcalendar::Calendar& cal, const httplib::Request& q) {
    const Day day = DayArg(Param(q, "date", true), "date");
    const Day result = next ? cal.NextWorkingDay(day) : cal.PrevWorkingDay(day);
    return Json{{"key", cal.Info().key},
                {"date", IsoDate(day)},
                {"result", IsoDate(result)},
                {"provisional", Provisional(cal, day, result)}};
  };
}

}  // namespace

bool Provisional(const hvcalendar::Calendar& cal, Day a, Day b) {
  const hvcalendar::CalendarInfo info = cal.Info();
  if (info.provisional_from == 0) return false;
  const int lo = static_cast<int>(std::chrono::year_month_day{std::min(a, b)}.year());
  const int hi = static_cast<int>(std::chrono::year_month_day{std::max(a, b)}.year());
  return hi >= info.provisional_from && lo <= info.last_year;
}

const std::vector<NamedQuestion>& CalendarQuestions() {
  static const std::vector<NamedQuestion> questions{
      {"count", Count}, {"days", OneDay},      {"add", Add},
      {"adjust", Adjust}, {"next", Step(true)}, {"previous", Step(false)}};
  return questions;
}

}  // namespace hvcal::serve
