// The markets (keys named by their MIC) and their sessions: GET /v1/markets, and under
// /v1/calendars/{key} sessions, open, trading_time and early_closes. Instants are RFC 3339
// at the market's own UTC offset. An answer that touches a provisional year of the market
// (projected from rules, not yet decreed) says so, as the calendar answers do.
#include <chrono>
#include <cstdio>
#include <optional>

#include "calendar_questions.h"
#include "calendar_service.h"
#include "request_args.h"

namespace hvcal::serve {
namespace {

using hvcalendar::Instant;
using std::chrono::seconds;

constexpr int kSessionYears = 10;

// The market's own day at t.
hvcalendar::Day LocalDay(const hvcalendar::Calendar& market, Instant t) {
  const long long local = t.time_since_epoch().count() + market.UtcOffset(t).count();
  return hvcalendar::Day{std::chrono::days{(local >= 0 ? local : local - 86399) / 86400}};
}

// "2024-07-03T09:30:00-04:00"
std::string IsoInstant(const hvcalendar::Calendar& market, Instant t) {
  const long long offset = market.UtcOffset(t).count();
  const long long local = t.time_since_epoch().count() + offset;
  const long long day = (local >= 0 ? local : local - 86399) / 86400, in = local - day * 86400;
  const long long a = offset < 0 ? -offset : offset;
  char text[96];
  std::snprintf(text, sizeof text, "T%02lld:%02lld:%02lld%c%02lld:%02lld", in / 3600, in / 60 % 60,
                in % 60, offset < 0 ? '-' : '+', a / 3600, a / 60 % 60);
  return hvcalendar::IsoDate(hvcalendar::Day{std::chrono::days{day}}) + text;
}

// YYYY-MM-DDTHH:MM[:SS] with Z or +HH:MM (a '+' left unescaped in a query arrives as a
// space and is read as one); without either, the market's own clock.
Instant InstantArg(const std::string& text, const hvcalendar::Calendar& market,
                   const std::string& what) {
  const Problem bad{400, what + ": '" + text.substr(0, 40) +
                             "' is no instant (YYYY-MM-DDTHH:MM[:SS] with Z or +HH:MM)"};
  auto number = [&](size_t at, size_t n, int high) {
    if (at + n > text.size()) throw bad;
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') throw bad;
      v = v * 10 + (text[i] - '0');
    }
    if (v > high) throw bad;
    return v;
  };
  if (text.size() < 16 || (text[10] != 'T' && text[10] != 't') || text[13] != ':') throw bad;
  const hvcalendar::Day day = DayArg(text.substr(0, 10), what);
  const int h = number(11, 2, 23), m = number(14, 2, 59);
  size_t at = 16;
  int s = 0;
  if (at < text.size() && text[at] == ':') {
    s = number(at + 1, 2, 59);
    at += 3;
  }
  if (at < text.size() && text[at] == '.') {  // fractions of a second are dropped
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  }
  const Instant local{seconds{day.time_since_epoch().count() * 86400LL + h * 3600 + m * 60 + s}};
  if (at == text.size()) {
    const seconds guess = market.UtcOffset(local);
    return local - market.UtcOffset(local - guess);
  }
  if ((text[at] == 'Z' || text[at] == 'z') && at + 1 == text.size()) return local;
  const char sign = text[at];
  if (sign != '+' && sign != '-' && sign != ' ') throw bad;
  const int oh = number(at + 1, 2, 18);
  size_t mm = at + 3;
  if (mm < text.size() && text[mm] == ':') ++mm;
  const int om = number(mm, 2, 59);
  if (mm + 2 != text.size()) throw bad;
  const seconds offset{(oh * 3600 + om * 60) * (sign == '-' ? -1 : 1)};
  return local - offset;
}

// An instant a day inside the library's range on every side, so that its day at any
// offset is a day the answers can name.
Instant InstantInRange(const std::string& text, const hvcalendar::Calendar& market,
                       const std::string& what) {
  const Instant t = InstantArg(text, market, what);
  const long long s = t.time_since_epoch().count();
  const long long day = (s >= 0 ? s : s - 86399) / 86400;
  if (day <= HV_DAY_MIN || day >= HV_DAY_MAX) {
    throw Problem{400, what + ": " + text.substr(0, 40) + " lies outside 0100-01-02 .. 9999-12-30"};
  }
  return t;
}

std::string TimeZoneOf(const hvcalendar::Database& db, const std::string& key) {
  for (const hvcalendar::MarketInfo& m : db.Markets()) {
    if (m.key == key) return m.time_zone;
  }
  return "";
}

}  // namespace

void MountMarketRoutes(httplib::Server& server, CalendarService& service) {
  const Responder& answers = service.responder();
  auto calendarOf = [&service](const httplib::Request& req) {
    return service.Open(KeyArg(req.matches[1]));
  };

  server.Get("/v1/markets", answers.Json([&service](const httplib::Request&) {
    Json list = Json::array();
    for (const hvcalendar::MarketInfo& m : service.db().Markets()) {
      list.push_back({{"key", m.key}, {"name", m.name}, {"country", m.country}, {"time_zone", m.time_zone}});
    }
    const std::string tzdata = service.db().TzdataVersion();
    return Json{{"markets", list}, {"tzdata_version", tzdata.empty() ? Json() : Json(tzdata)}};
  }));

  // The trading sessions of a period, a day each: hours, breaks, early closes, late opens.
  server.Get(kCalendarPath + "/sessions", answers.Json([&service, calendarOf](const httplib::Request& req) {
    const Period p = PeriodArgs(req, kSessionYears);
    const std::string lang = LangArg(req);
    const auto market = calendarOf(req);
    const std::vector<hvcalendar::Session> sessions = market->Sessions(p.first, p.last);
    const hvcalendar::DayList days = market->AllDays(p.first, p.last, lang);
    Json rows = Json::array();
    for (size_t i = 0; i < sessions.size(); ++i) {
      const hvcalendar::Session& s = sessions[i];
      Json row{{"day", hvcalendar::IsoDate(s.day)}, {"trading", s.trading}};
      row["open"] = s.trading ? Json(IsoInstant(*market, s.open)) : Json();
      row["close"] = s.trading ? Json(IsoInstant(*market, s.close)) : Json();
      const bool pause = s.trading && s.has_break;
      row["break_start"] = pause ? Json(IsoInstant(*market, s.break_start)) : Json();
      row["break_end"] = pause ? Json(IsoInstant(*market, s.break_end)) : Json();
      row["trading_minutes"] = s.trading ? market->TradingTime(s.open, s.close).count() / 60 : 0;
      row["early_close"] = s.early_close;
      row["late_open"] = s.late_open;
      row["name"] = i < days.size() ? days[i].name : "";
      rows.push_back(std::move(row));
    }
    const std::string key = market->Info().key;
    return Json{{"key", key},
                {"time_zone", TimeZoneOf(service.db(), key)},
                {"from", hvcalendar::IsoDate(p.first)},
                {"to", hvcalendar::IsoDate(p.last)},
                {"sessions", rows},
                {"provisional", Provisional(*market, p.first, p.last)}};
  }));

  // The trading time between two instants, breaks and closed days left out (negative when
  // to comes first).
  server.Get(kCalendarPath + "/trading_time", answers.Json([calendarOf](const httplib::Request& req) {
    const auto market = calendarOf(req);
    const Instant from = InstantInRange(Param(req, "from", true), *market, "from");
    const Instant to = InstantInRange(Param(req, "to", true), *market, "to");
    return Json{{"key", market->Info().key},
                {"from", IsoInstant(*market, from)},
                {"to", IsoInstant(*market, to)},
                {"trading_seconds", market->TradingTime(from, to).count()},
                {"provisional", Provisional(*market, LocalDay(*market, from), LocalDay(*market, to))}};
  }));

  // A year's early closes and the times they close at.
  server.Get(kCalendarPath + "/early_closes", answers.Json([calendarOf](const httplib::Request& req) {
    const int year = static_cast<int>(WholeArg(Param(req, "year", true), "year", 100, 9999));
    const auto market = calendarOf(req);
    Json days = Json::array();
    for (const hvcalendar::Day d : market->EarlyCloses(year)) {
      days.push_back({{"day", hvcalendar::IsoDate(d)}, {"close", IsoInstant(*market, market->SessionOf(d).close)}});
    }
    const hvcalendar::Day jan1{std::chrono::year{year} / 1 / 1};
    return Json{{"key", market->Info().key},
                {"year", year},
                {"early_closes", days},
                {"provisional", Provisional(*market, jan1, jan1)}};
  }));

  // Whether the market is open at an instant (now without at=), and if not, why; the next
  // close or open.
  server.Get(kCalendarPath + "/open", answers.Text([calendarOf](const httplib::Request& req) {
    const auto market = calendarOf(req);
    const std::string at = Param(req, "at", false);
    const bool now = at.empty() || at == "now";
    const Instant t = now ? std::chrono::time_point_cast<seconds>(std::chrono::system_clock::now())
                          : InstantInRange(at, *market, "at");
    hvcalendar::Day day;
    const hvcalendar::MarketState state = market->StateAt(t, &day);
    const bool open = state == hvcalendar::MarketState::open;
    std::optional<Instant> next;
    if (state != hvcalendar::MarketState::outside_data) {
      try {
        next = open ? market->NextClose(t)
               : state == hvcalendar::MarketState::in_break ? market->SessionOf(day).break_end
                                                            : market->NextOpen(t);
      } catch (const hvcalendar::Error& e) {
        if (e.status() != hvcalendar::Status::limit) throw;  // none within the data
      }
    }
    std::string name;
    if (state == hvcalendar::MarketState::closed_day) {
      for (const hvcalendar::DayInfo& d : market->AllDays(day, day, LangArg(req))) name = d.name;
    }
    Json out{{"key", market->Info().key},
             {"instant", IsoInstant(*market, t)},
             {"open", open},
             {"state", hvcalendar::Name(state)},
             {"trading_day", hvcalendar::IsoDate(day)}};
    out[open ? "closes" : "opens"] = next ? Json(IsoInstant(*market, *next)) : Json();
    out["name"] = name;
    // The day of the state, and of the next open or close when there is one.
    out["provisional"] = Provisional(*market, day, next ? LocalDay(*market, *next) : day);
    Answer a{JsonText(out)};
    a.cacheable = !now;  // an answer about now is old a moment later
    return a;
  }));
}

}  // namespace hvcal::serve
