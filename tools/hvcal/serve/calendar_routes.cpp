// GET /v1/calendars and the answers under /v1/calendars/{key}.
#include "calendar_questions.h"
#include "calendar_service.h"
#include "ics_text.h"
#include "request_args.h"

namespace hvcal::serve {
namespace {

using hvcalendar::Day;
using hvcalendar::IsoDate;

// Lists of special days are held to a century, lists of every day to a decade; norms reach
// over the library's whole range.
constexpr int kListYears = 100;
constexpr int kDayListYears = 10;
constexpr int kNormYears = 10000;

Json KeyJson(const hvcalendar::KeyInfo& k) {
  return {{"key", k.key},
          {"name", k.name},
          {"parent", k.parent.empty() ? Json() : Json(k.parent)},
          {"first_day_of_week", k.first_day_of_week},
          {"week", WeekJson(k.week)}};
}

Json DayListJson(const hvcalendar::Calendar& cal, const Period& p, const std::string& lang,
                 const hvcalendar::DayList& list) {
  Json days = Json::array();
  for (const hvcalendar::DayInfo& d : list) days.push_back(DayJson(d));
  return Json{{"key", cal.Info().key},
              {"from", IsoDate(p.first)},
              {"to", IsoDate(p.last)},
              {"lang", lang},
              {"outside_data", list.outside_data},
              {"provisional", list.provisional},
              {"days", days}};
}

}  // namespace

void MountCalendarRoutes(httplib::Server& server, CalendarService& service) {
  const Responder& answers = service.responder();
  auto calendarOf = [&service](const httplib::Request& req) {
    return service.Open(KeyArg(req.matches[1]));
  };
  const std::string& calendar = kCalendarPath;

  server.Get("/v1/calendars", answers.Json([&service](const httplib::Request&) {
    Json list = Json::array();
    for (const hvcalendar::KeyInfo& k : service.Keys()) list.push_back(KeyJson(k));
    return Json{{"calendars", list}};
  }));

  server.Get(calendar, answers.Json([calendarOf](const httplib::Request& req) {
    const hvcalendar::CalendarInfo info = calendarOf(req)->Info();
    const bool covered = info.first_year <= info.last_year;
    return Json{{"key", info.key},
                {"name", info.name},
                {"first_year", covered ? Json(info.first_year) : Json()},
                {"last_year", covered ? Json(info.last_year) : Json()},
                {"first_day_of_week", info.first_day_of_week},
                {"week", WeekJson(info.week)},
                {"has_short_days", info.has_short_days},
                {"provisional_from", info.provisional_from ? Json(info.provisional_from) : Json()}};
  }));

  // The keys whose parent is this one: a country's regions.
  server.Get(calendar + "/regions", answers.Json([&service, calendarOf](const httplib::Request& req) {
    const std::string key = calendarOf(req)->Info().key;
    Json regions = Json::array();
    for (const hvcalendar::KeyInfo& k : service.Keys()) {
      if (k.parent == key) regions.push_back(KeyJson(k));
    }
    return Json{{"key", key}, {"regions", regions}};
  }));

  // The questions with a batch form: GET .../count?year=2024, GET .../days/2024-05-01.
  for (const NamedQuestion& q : CalendarQuestions()) {
    const Question answer = q.answer;
    if (q.path == "days") {
      server.Get(calendar + "/days/([^/]+)", answers.Json([calendarOf, answer](const httplib::Request& req) {
        httplib::Request query;
        query.params = req.params;
        query.params.erase("date");
        query.params.emplace("date", req.matches[2]);
        return answer(*calendarOf(req), query);
      }));
      continue;
    }
    server.Get(calendar + "/" + q.path, answers.Json([calendarOf, answer](const httplib::Request& req) {
      return answer(*calendarOf(req), req);
    }));
  }

  // Every day of a period.
  server.Get(calendar + "/days", answers.Json([calendarOf](const httplib::Request& req) {
    const Period p = PeriodArgs(req, kDayListYears);
    const std::string lang = LangArg(req);
    const auto cal = calendarOf(req);
    return DayListJson(*cal, p, lang, cal->AllDays(p.first, p.last, lang));
  }));

  // The holidays, transfers and shortened or part-day days of a period.
  server.Get(calendar + "/holidays", answers.Json([calendarOf](const httplib::Request& req) {
    const Period p = PeriodArgs(req, kListYears);
    const std::string lang = LangArg(req);
    const auto cal = calendarOf(req);
    return DayListJson(*cal, p, lang, cal->SpecialDays(p.first, p.last, lang));
  }));

  server.Get(calendar + R"(/holidays\.ics)", answers.Text([calendarOf](const httplib::Request& req) {
    const Period p = PeriodArgs(req, kListYears);
    const std::string lang = LangArg(req);
    const auto cal = calendarOf(req);
    const hvcalendar::DayList days = cal->SpecialDays(p.first, p.last, lang);
    Answer a;
    a.type = "text/calendar; charset=utf-8";
    a.body = cli::IcsFeed(cal->Info().key, lang, days, cli::IcsStampNow());
    // The events without the time of asking: the tag changes with the days only.
    a.tagged = cli::IcsFeed(cal->Info().key, lang, days, "");
    return a;
  }));

  server.Get(calendar + "/norm", answers.Json([calendarOf](const httplib::Request& req) {
    const Period p = PeriodArgs(req, kNormYears);
    const std::string hours = Param(req, "week_hours", false);
    const double weekHours = hours.empty() ? 40.0 : NumberArg(hours, "week_hours", 0.0, 168.0);
    const auto cal = calendarOf(req);
    const hvcalendar::Norm n = cal->NormOf(p.first, p.last, weekHours);
    return Json{{"key", cal->Info().key},
                {"from", IsoDate(p.first)},
                {"to", IsoDate(p.last)},
                {"week_hours", weekHours},
                {"working_days", n.working_days},
                {"shortened_days", n.shortened_days},
                {"hours", n.hours},
                {"without_short_days", n.without_short_days},
                {"outside_data", n.outside_data},
                {"provisional", n.provisional}};
  }));
}

}  // namespace hvcal::serve
