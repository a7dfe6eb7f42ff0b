// The web page of hvcal serve and the few answers it needs beyond the calendar routes:
//   /                                    the page (built into the program, no files beside it)
//   /page.css, /page.js                  its style and script
//   /v1/search?q=&lang=                  keys by part of a key or name, in any language
//   /v1/languages                        the languages of the database's names
//   /v1/calendars/KEY/norms?year=        the year's norms of hours by month, quarter, half
//   /v1/calendars/KEY/holidays.csv       the special days as hvcal holidays --format csv
//   /v1/calendars/KEY/year.html?year=    the printable year page of hvcal year --format html
#include "calendar_service.h"
#include "answers.h"

#include <sstream>

#include "cli_common.h"
#include "day_text.h"
#include "key_search.h"
#include "norm_table.h"
#include "request_args.h"
#include "utf8.h"
#include "year_html.h"

namespace hvcal::serve {

// The page's files, built into the program by embed_text.cmake.
extern const char kPageHtml[], kPageCss[], kPageJs[];
extern const size_t kPageHtml_size, kPageCss_size, kPageJs_size;

namespace {

constexpr size_t kSearchResults = 20;
constexpr double kNormWeeks[] = {40, 36, 24};

// The page's own files: a strict policy, for they load nothing from elsewhere.
httplib::Server::Handler Asset(const Responder& answers, const char* bytes, size_t size, const char* type) {
  Answer file{std::string(bytes, size)};
  file.type = type;
  const httplib::Server::Handler send = answers.Text([file](const httplib::Request&) { return file; });
  return [send](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'; base-uri 'none'");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Content-Type-Options", "nosniff");
    send(req, res);
  };
}

int YearArg(const httplib::Request& req) {
  return static_cast<int>(WholeArg(Param(req, "year", true), "year", 100, 9999));
}

// The calendar as the CLI's page and CSV writers take it.
cli::Country CountryOf(const hvcalendar::Database& db, const std::string& key, const std::string& lang) {
  cli::Country c;
  c.calendar.emplace(db, key);
  c.info = c.calendar->Info();
  c.lang = lang;
  c.firstDayOfWeek = c.info.first_day_of_week >= 1 && c.info.first_day_of_week <= 7 ? c.info.first_day_of_week : 1;
  return c;
}

Json NormsJson(const hvcalendar::Calendar& cal, int year) {
  std::vector<std::vector<cli::NormRow>> byWeek;
  for (double hours : kNormWeeks) byWeek.push_back(cli::YearNorms(cal, year, hours));
  Json rows = Json::array();
  bool provisional = false, outside = false, withoutShort = false;
  for (size_t i = 0; i < byWeek[0].size(); ++i) {
    const cli::NormRow& r = byWeek[0][i];
    // The rows run January .. December, Q1 .. Q4, H1, H2, the year.
    const char* period = i < 12 ? "month" : i < 16 ? "quarter" : i < 18 ? "half" : "year";
    const int index = i < 12 ? int(i) + 1 : i < 16 ? int(i) - 11 : i < 18 ? int(i) - 15 : 1;
    Json hours = Json::array();
    for (const auto& week : byWeek) hours.push_back(week[i].norm.hours);
    rows.push_back({{"period", period},
                    {"index", index},
                    {"calendar_days", r.counts.calendar_days},
                    {"working_days", r.counts.working_days},
                    {"days_off", r.counts.days_off},
                    {"shortened_days", r.norm.shortened_days},
                    {"hours", hours}});
    provisional = provisional || r.norm.provisional;
    outside = outside || r.norm.outside_data;
    withoutShort = withoutShort || r.norm.without_short_days;
  }
  Json weeks = Json::array();
  for (double hours : kNormWeeks) weeks.push_back(hours);
  return {{"key", cal.Info().key},   {"year", year},
          {"week_hours", weeks},     {"provisional", provisional},
          {"outside_data", outside}, {"without_short_days", withoutShort},
          {"rows", rows}};
}

}  // namespace

void MountPageRoutes(httplib::Server& server, CalendarService& service) {
  const Responder& answers = service.responder();
  server.Get("/", Asset(answers, kPageHtml, kPageHtml_size, "text/html; charset=utf-8"));
  server.Get("/page.css", Asset(answers, kPageCss, kPageCss_size, "text/css; charset=utf-8"));
  server.Get("/page.js", Asset(answers, kPageJs, kPageJs_size, "text/javascript; charset=utf-8"));

  auto search = std::make_shared<KeySearch>();
  server.Get("/v1/search", answers.Json([&service, search](const httplib::Request& req) {
    const std::string q = Param(req, "q", true);
    if (q.size() > 200) throw serve::Problem{400, "q: at most 200 bytes"};
    for (unsigned char c : q) {
      if (c < 0x20 || c == 0x7F) throw serve::Problem{400, "q holds a control character"};
    }
    if (!db::IsUtf8(q)) throw serve::Problem{400, "q is no UTF-8 text"};
    const std::string lang = LangArg(req);
    Json results = Json::array();
    for (const KeyMatch& m : search->Find(service.db(), q, lang, kSearchResults)) {
      results.push_back({{"key", m.key},
                         {"name", m.name},
                         {"own_name", m.own_name},
                         {"parent", m.parent.empty() ? Json() : Json(m.parent)},
                         {"parent_name", m.parent_name.empty() ? Json() : Json(m.parent_name)},
                         {"matched", m.matched}});
    }
    return Json{{"q", q}, {"lang", lang}, {"results", results}};
  }));

  server.Get("/v1/languages", answers.Json([&service](const httplib::Request&) {
    return Json{{"languages", service.db().Languages()}};
  }));

  const std::string& calendar = kCalendarPath;
  server.Get(calendar + "/norms", answers.Json([&service](const httplib::Request& req) {
    const int year = YearArg(req);
    return NormsJson(*service.Open(KeyArg(req.matches[1])), year);
  }));

  server.Get(calendar + R"(/holidays\.csv)",
             answers.Text([&service](const httplib::Request& req) {
    const Period p = PeriodArgs(req, 100);
    const std::string lang = LangArg(req);
    const cli::Country c = CountryOf(service.db(), KeyArg(req.matches[1]), lang);
    std::ostringstream out;
    cli::PrintDayListCsv(out, c, c.Special(cli::AsNumber(p.first), cli::AsNumber(p.last)));
    Answer a{out.str()};
    a.type = "text/csv; charset=utf-8";
    return a;
  }));

  server.Get(calendar + R"(/year\.html)",
             answers.Text([&service](const httplib::Request& req) {
    const int year = YearArg(req);
    const std::string lang = LangArg(req);
    const std::string orientation = Param(req, "orientation", false);
    if (!orientation.empty() && orientation != "portrait" && orientation != "landscape") {
      throw serve::Problem{400, "orientation: portrait or landscape"};
    }
    const cli::Country c = CountryOf(service.db(), KeyArg(req.matches[1]), lang.empty() ? "en" : lang);
    Answer a{cli::YearHtml(c, year, orientation == "landscape" ? cli::Orientation::Landscape
                                                               : cli::Orientation::Portrait)};
    a.type = "text/html; charset=utf-8";
    return a;
  }));
}

}  // namespace hvcal::serve
