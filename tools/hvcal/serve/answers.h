// How hvcal serve answers: JSON bodies with an ETag and Cache-Control, errors as RFC 9457
// problem details, CORS for reading from any origin.
#pragma once

#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "hvcalendar/calendar.hpp"

namespace hvcal::serve {

using Json = nlohmann::ordered_json;

// JSON text; bytes that are no UTF-8 (a query's %FF echoed in a message) become U+FFFD
// rather than fail the answer.
std::string JsonText(const Json& value);

// {"type", "title", "status", "detail"}: the body of an error, and of a failed batch item.
Json ProblemJson(int status, const std::string& detail);
void SendProblem(httplib::Response& res, int status, const std::string& detail);
// The library's errors: an unknown key is 404, an argument it cannot compute with 422.
int StatusOf(const hvcalendar::Error& e);
// A thrown Problem or library error as its status and detail; false for anything else.
bool ProblemOf(std::exception_ptr e, int& status, std::string& detail);

struct Answer {
  Answer() = default;
  explicit Answer(std::string text) : body(std::move(text)) {}
  std::string body;
  std::string type = "application/json";
  // What the ETag is computed over when it is not the body itself (a feed whose stamps
  // change on every ask, though its events do not).
  std::string tagged;
  bool cacheable = true;  // false: Cache-Control no-store and no ETag (a POST's answer)
};

// Wraps the answers of a route: the answer's errors become problem details, a cacheable
// answer gets its ETag (over the database versions and the answer) and max-age.
class Responder {
 public:
  // `versions`: the versions of the databases the answers come from, one text.
  Responder(int maxAge, const std::string& versions);
  httplib::Server::Handler Text(std::function<Answer(const httplib::Request&)> answer) const;
  httplib::Server::Handler Json(std::function<serve::Json(const httplib::Request&)> answer) const;
  // A JSON answer never cached: a POST's, the health check's.
  httplib::Server::Handler Uncached(std::function<serve::Json(const httplib::Request&)> answer) const;
  // The ETag of an answer: the same on every server over the same database versions.
  std::string TagOf(const std::string& tagged) const;

 private:
  void Send(const httplib::Request& req, httplib::Response& res, const Answer& a) const;
  int maxAge_;
  uint64_t versions_;  // their fingerprint
};

serve::Json DayJson(const hvcalendar::DayInfo& d);
serve::Json WeekJson(const std::array<bool, 7>& week);

}  // namespace hvcal::serve
