#include "answers.h"

#include <cstdio>

#include "cli_common.h"
#include "day_text.h"
#include "request_args.h"

namespace hvcal::serve {
namespace {

const char* ReasonOf(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Content";
    case 503: return "Service Unavailable";
    default: return status >= 500 ? "Internal Server Error" : "Error";
  }
}

// FNV-1a, 64 bits.
uint64_t Fnv(const std::string& text, uint64_t h = 1469598103934665603ULL) {
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace

std::string JsonText(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json ProblemJson(int status, const std::string& detail) {
  return {{"type", "about:blank"}, {"title", ReasonOf(status)}, {"status", status}, {"detail", detail}};
}

void SendProblem(httplib::Response& res, int status, const std::string& detail) {
  res.status = status;
  res.set_header("Access-Control-Allow-Origin", "*");
  res.set_header("Cache-Control", "no-store");
  res.set_content(JsonText(ProblemJson(status, detail)), "application/problem+json");
}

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

bool ProblemOf(std::exception_ptr e, int& status, std::string& detail) {
  try {
    std::rethrow_exception(e);
  } catch (const Problem& p) {
    status = p.status;
    detail = p.detail;
    return true;
  } catch (const hvcalendar::Error& x) {
    status = StatusOf(x);
    detail = x.what();
    return true;
  } catch (...) {
    return false;
  }
}

Responder::Responder(int maxAge, const std::string& versions) : maxAge_(maxAge), versions_(Fnv(versions)) {}

std::string Responder::TagOf(const std::string& tagged) const {
  // The versions and the answer both: a new database version is a new tag, and so is any
  // other answer (a pushed database, whose version the tag cannot name, still changes it).
  char text[48];
  std::snprintf(text, sizeof text, "\"%016llx%016llx\"",
                static_cast<unsigned long long>(versions_),
                static_cast<unsigned long long>(Fnv(tagged)));
  return text;
}

void Responder::Send(const httplib::Request& req, httplib::Response& res, const Answer& a) const {
  res.set_header("Access-Control-Allow-Origin", "*");
  if (!a.cacheable) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(a.body, a.type);
    return;
  }
  const std::string tag = TagOf(a.tagged.empty() ? a.body : a.tagged);
  res.set_header("ETag", tag);
  res.set_header("Cache-Control", "public, max-age=" + std::to_string(maxAge_));
  res.set_header("Access-Control-Expose-Headers", "ETag");
  const std::string match = req.get_header_value("If-None-Match");
  if (!match.empty() && (match == tag || match == "W/" + tag || match == "*")) {
    res.status = 304;
    return;
  }
  res.set_content(a.body, a.type);
}

httplib::Server::Handler Responder::Text(std::function<Answer(const httplib::Request&)> answer) const {
  return [this, answer](const httplib::Request& req, httplib::Response& res) {
    try {
      Send(req, res, answer(req));
    } catch (...) {
      int status = 500;
      std::string detail;
      if (!ProblemOf(std::current_exception(), status, detail)) throw;
      SendProblem(res, status, detail);
    }
  };
}

httplib::Server::Handler Responder::Json(std::function<serve::Json(const httplib::Request&)> answer) const {
  return Text([answer](const httplib::Request& req) { return Answer{JsonText(answer(req))}; });
}

httplib::Server::Handler Responder::Uncached(std::function<serve::Json(const httplib::Request&)> answer) const {
  return Text([answer](const httplib::Request& req) {
    Answer a{JsonText(answer(req))};
    a.cacheable = false;
    return a;
  });
}

Json DayJson(const hvcalendar::DayInfo& d) {
  return {{"date", hvcalendar::IsoDate(d.day)},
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

}  // namespace hvcal::serve
