#include "calendar_service.h"

#include <nlohmann/json.hpp>

#include "cli_common.h"
#include "day_text.h"
#include "guarded_server.h"
#include "ics_text.h"
#include "request_args.h"

namespace hvcal::serve {
namespace {

using Json = nlohmann::ordered_json;
using hvcalendar::Day;
using hvcalendar::IsoDate;

// Lists of days are held to a century; counts and norms to the library's whole range.
constexpr int kListYears = 100;
constexpr int kCountYears = 10000;
// Calendars kept open; joint keys make many possible, so the cache starts over when full.
constexpr size_t kCachedCalendars = 256;

const char* ReasonOf(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 422: return "Unprocessable Content";
    case 503: return "Service Unavailable";
    default: return status >= 500 ? "Internal Server Error" : "Error";
  }
}

void SendProblem(httplib::Response& res, int status, const std::string& detail) {
  res.status = status;
  res.set_header("Access-Control-Allow-Origin", "*");
  res.set_header("Cache-Control", "no-store");
  res.set_content(Json{{"type", "about:blank"},
                       {"title", ReasonOf(status)},
                       {"status", status},
                       {"detail", detail}}
                      .dump(),
                  "application/problem+json");
}

// The library's errors: an unknown key is 404, an argument it cannot compute with 422.
int StatusOf(const hvcalendar::Error& e) {
  switch (e.status()) {
    case hvcalendar::Status::not_found: return 404;
    case hvcalendar::Status::argument:
    case hvcalendar::Status::limit:
    case hvcalendar::Status::outside_data: return 422;
    case hvcalendar::Status::store: return 503;
    default: return 500;
  }
}

// FNV-1a: the answer's own fingerprint, so that it is the same on every server over the
// same database version and changes exactly when the answer does.
std::string Fingerprint(const std::string& body) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : body) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  char text[24];
  std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(h));
  return text;
}

void SendBody(const httplib::Request& req, httplib::Response& res, const std::string& body,
              const char* type, int maxAge) {
  const std::string tag = Fingerprint(body);
  res.set_header("ETag", tag);
  res.set_header("Cache-Control", "public, max-age=" + std::to_string(maxAge));
  res.set_header("Access-Control-Allow-Origin", "*");
  res.set_header("Access-Control-Expose-Headers", "ETag");
  const std::string match = req.get_header_value("If-None-Match");
  if (!match.empty() && (match == tag || match == "W/" + tag || match == "*")) {
    res.status = 304;
    return;
  }
  res.set_content(body, type);
}

Json DayJson(const hvcalendar::DayInfo& d) {
  return {{"date", IsoDate(d.day)},
          {"weekday", cli::WeekdayName(d.day)},
          {"kind", hvcalendar::Name(d.kind)},
          {"working", d.working},
          {"shortened", d.shortened},
          {"hours_cut", d.shortened ? d.hours_cut : 0.0},
          {"part_day", d.part_day > 0 ? d.part_day : 0.0},
          {"name", d.name},
          {"why", cli::WhyText(d)}};
}

Json WeekJson(const std::array<bool, 7>& week) {
  Json out = Json::array();
  for (bool w : week) out.push_back(w);
  return out;
}

hvcalendar::Convention ConventionArg(const std::string& text) {
  try {
    return hvcalendar::ParseConvention(text);
  } catch (const hvcalendar::Error& e) {
    throw Problem{400, std::string("convention: ") + e.what()};
  }
}

}  // namespace

CalendarService::CalendarService(hvcalendar::Database db, bool pushed)
    : db_(std::move(db)), pushed_(pushed) {}

void CalendarService::Refresh() {
  // The library loads the new version beside the old one, which the answers being given
  // keep using: nothing here waits for the server.
  if (!pushed_) return;
  if (db_.Refresh()) {
    std::lock_guard<std::mutex> lock(cacheLock_);
    calendars_.clear();
  }
}

std::shared_ptr<const hvcalendar::Calendar> CalendarService::Open(const std::string& key) {
  {
    std::lock_guard<std::mutex> lock(cacheLock_);
    if (auto found = calendars_.find(key); found != calendars_.end()) return found->second;
  }
  auto cal = std::make_shared<const hvcalendar::Calendar>(db_, key);
  std::lock_guard<std::mutex> lock(cacheLock_);
  if (calendars_.size() >= kCachedCalendars) calendars_.clear();
  calendars_.emplace(key, cal);
  return cal;
}

void CalendarService::Mount(httplib::Server& server) {
  const int maxAge = pushed_ ? 60 : 3600;
  using Answer = std::function<std::string(const httplib::Request&, std::string& type)>;
  // Every answer, its errors made problem details.
  auto handle = [this, maxAge](Answer answer) {
    return [this, maxAge, answer](const httplib::Request& req, httplib::Response& res) {
      try {
        std::string type = "application/json";
        const std::string body = answer(req, type);
        SendBody(req, res, body, type.c_str(), maxAge);
      } catch (const Problem& p) {
        SendProblem(res, p.status, p.detail);
      } catch (const hvcalendar::Error& e) {
        SendProblem(res, StatusOf(e), e.what());
      }
    };
  };
  auto json = [handle](std::function<Json(const httplib::Request&)> answer) {
    return handle([answer](const httplib::Request& req, std::string&) { return answer(req).dump(); });
  };
  auto calendarOf = [this](const httplib::Request& req) { return Open(KeyArg(req.matches[1])); };
  const std::string calendar = R"(/v1/calendars/([^/]+))";

  server.Get("/healthz", json([](const httplib::Request&) { return Json{{"status", "ok"}}; }));

  server.Get("/v1/calendars", json([this](const httplib::Request&) {
    // A push loaded between counting the keys and reading them fails the read: ask again.
    std::vector<hvcalendar::KeyInfo> keys;
    try {
      keys = db_.Keys();
    } catch (const hvcalendar::Error& e) {
      if (e.status() != hvcalendar::Status::argument) throw;
      keys = db_.Keys();
    }
    Json list = Json::array();
    for (const hvcalendar::KeyInfo& k : keys) {
      list.push_back({{"key", k.key},
                      {"name", k.name},
                      {"parent", k.parent.empty() ? Json() : Json(k.parent)},
                      {"first_day_of_week", k.first_day_of_week},
                      {"week", WeekJson(k.week)}});
    }
    return Json{{"calendars", list}};
  }));

  server.Get(calendar, json([calendarOf](const httplib::Request& req) {
    const hvcalendar::CalendarInfo info = calendarOf(req)->Info();
    const bool covered = info.first_year <= info.last_year;
    return Json{{"key", info.key},
                {"name", info.name},
                {"first_year", covered ? Json(info.first_year) : Json()},
                {"last_year", covered ? Json(info.last_year) : Json()},
                {"first_day_of_week", info.first_day_of_week},
                {"week", WeekJson(info.week)},
                {"has_short_days", info.has_short_days}};
  }));

  server.Get(calendar + "/count", json([calendarOf](const httplib::Request& req) {
    const Period p = PeriodArgs(req, kCountYears);
    const auto cal = calendarOf(req);
    const hvcalendar::Counts c = cal->Count(p.first, p.last);
    return Json{{"key", cal->Info().key},
                {"from", IsoDate(p.first)},
                {"to", IsoDate(p.last)},
                {"calendar_days", c.calendar_days},
                {"working_days", c.working_days},
                {"days_off", c.days_off},
                {"holidays", c.holidays},
                {"weeks", c.weeks},
                {"outside_data", c.outside_data}};
  }));

  server.Get(calendar + "/days/([^/]+)", json([calendarOf](const httplib::Request& req) {
    const Day day = DayArg(req.matches[2], "date");
    const std::string lang = LangArg(req);
    const auto cal = calendarOf(req);
    const hvcalendar::DayList list = cal->AllDays(day, day, lang);
    Json out = DayJson(list[0]);
    out["key"] = cal->Info().key;
    out["outside_data"] = list.outside_data;
    return out;
  }));

  server.Get(calendar + "/holidays", json([calendarOf](const httplib::Request& req) {
    const Period p = PeriodArgs(req, kListYears);
    const std::string lang = LangArg(req);
    const auto cal = calendarOf(req);
    const hvcalendar::DayList list = cal->SpecialDays(p.first, p.last, lang);
    Json days = Json::array();
    for (const hvcalendar::DayInfo& d : list) days.push_back(DayJson(d));
    return Json{{"key", cal->Info().key},
                {"from", IsoDate(p.first)},
                {"to", IsoDate(p.last)},
                {"lang", lang},
                {"outside_data", list.outside_data},
                {"days", days}};
  }));

  server.Get(calendar + R"(/holidays\.ics)",
             handle([calendarOf](const httplib::Request& req, std::string& type) {
    const Period p = PeriodArgs(req, kListYears);
    const std::string lang = LangArg(req);
    const auto cal = calendarOf(req);
    type = "text/calendar; charset=utf-8";
    return cli::IcsFeed(cal->Info().key, lang, cal->SpecialDays(p.first, p.last, lang),
                        cli::IcsStampNow());
  }));

  server.Get(calendar + "/add", json([calendarOf](const httplib::Request& req) {
    const Day from = DayArg(Param(req, "date", true), "date");
    const long long n = WholeArg(Param(req, "n", true), "n", -4000000, 4000000);
    const std::string convention = Param(req, "convention", false);
    const hvcalendar::Convention roll =
        convention.empty() ? hvcalendar::Convention::unadjusted : ConventionArg(convention);
    const auto cal = calendarOf(req);
    const std::array<Day, 1> days{from};
    const std::array<int64_t, 1> offsets{n};
    const Day result = cal->AddMany(days, offsets, roll)[0];
    return Json{{"key", cal->Info().key},
                {"date", IsoDate(from)},
                {"n", n},
                {"convention", hvcalendar::Name(roll)},
                {"result", IsoDate(result)}};
  }));

  server.Get(calendar + "/adjust", json([calendarOf](const httplib::Request& req) {
    const Day day = DayArg(Param(req, "date", true), "date");
    const hvcalendar::Convention roll = ConventionArg(Param(req, "convention", true));
    const auto cal = calendarOf(req);
    return Json{{"key", cal->Info().key},
                {"date", IsoDate(day)},
                {"convention", hvcalendar::Name(roll)},
                {"result", IsoDate(cal->Adjust(day, roll))}};
  }));

  for (const bool next : {true, false}) {
    server.Get(calendar + (next ? "/next" : "/previous"),
               json([calendarOf, next](const httplib::Request& req) {
      const Day day = DayArg(Param(req, "date", true), "date");
      const auto cal = calendarOf(req);
      const Day result = next ? cal->NextWorkingDay(day) : cal->PrevWorkingDay(day);
      return Json{{"key", cal->Info().key}, {"date", IsoDate(day)}, {"result", IsoDate(result)}};
    }));
  }

  server.Get(calendar + "/norm", json([calendarOf](const httplib::Request& req) {
    const Period p = PeriodArgs(req, kCountYears);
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
                {"outside_data", n.outside_data}};
  }));

  // Reading from another origin: the preflight of any path.
  server.Options(".*", [](const httplib::Request&, httplib::Response& res) {
    res.status = 204;
    res.set_header("Access-Control-Allow-Origin", "*");
    res.set_header("Access-Control-Allow-Methods", "GET, HEAD, OPTIONS");
    res.set_header("Access-Control-Allow-Headers", "If-None-Match");
    res.set_header("Access-Control-Max-Age", "86400");
  });

  // What httplib answers itself (no such path, a body too large, a malformed request)
  // as problem details too.
  server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (GuardedServer::RequestExpired()) {
      SendProblem(res, 408, "the request did not arrive within its deadline");
      return;
    }
    const int status = res.status;
    SendProblem(res, status,
                status == 404   ? "no such resource: " + req.path
                : status == 413 ? "the request body is too large"
                                : std::string("the request is malformed"));
  });
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr e) {
        std::string what = "internal error";
        try {
          std::rethrow_exception(e);
        } catch (const std::exception& x) {
          what = x.what();
        } catch (...) {
        }
        SendProblem(res, 500, what);
      });
}

}  // namespace hvcal::serve
