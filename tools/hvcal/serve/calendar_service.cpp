#include "calendar_service.h"

#include "guarded_server.h"
#include "request_args.h"

namespace hvcal::serve {
namespace {

// Calendars kept open; joint keys make many possible, so the cache starts over when full.
constexpr size_t kCachedCalendars = 256;

}  // namespace

CalendarService::CalendarService(hvcalendar::Database db, bool pushed, std::string versions)
    : db_(std::move(db)), pushed_(pushed), responder_(pushed ? 60 : 3600, std::move(versions)) {}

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

std::vector<hvcalendar::KeyInfo> CalendarService::Keys() {
  // A push loaded between counting the keys and reading them fails the read: ask again.
  try {
    return db_.Keys();
  } catch (const hvcalendar::Error& e) {
    if (e.status() != hvcalendar::Status::argument) throw;
    return db_.Keys();
  }
}

void CalendarService::Mount(httplib::Server& server) {
  server.Get("/healthz", responder_.Uncached([](const httplib::Request&) { return Json{{"status", "ok"}}; }));
  MountCalendarRoutes(server, *this);
  MountBatchRoutes(server, *this);
  MountMarketRoutes(server, *this);
  MountOpenApi(server, *this);
  MountPageRoutes(server, *this);

  // Reading from another origin, and the batches' POST: the preflight of any path.
  server.Options(".*", [](const httplib::Request&, httplib::Response& res) {
    res.status = 204;
    res.set_header("Access-Control-Allow-Origin", "*");
    res.set_header("Access-Control-Allow-Methods", "GET, HEAD, POST, OPTIONS");
    res.set_header("Access-Control-Allow-Headers", "If-None-Match, Content-Type");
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
    if (GuardedServer::RequestTooLarge()) {
      SendProblem(res, 413, "the request body is too large");
      return;
    }
    // A path that is there, asked with a method it does not take.
    if (res.status == 404) {
      const std::string allow = DocumentedMethods(req.path);
      if (!allow.empty()) {
        res.set_header("Allow", allow);
        SendProblem(res, 405, req.method + " is not answered here; " + req.path + " takes " + allow);
        return;
      }
    }
    const int status = res.status;
    // httplib holds a form's body to 8 KiB, whatever the limit of other bodies.
    const bool form = req.get_header_value("Content-Type") == "application/x-www-form-urlencoded";
    SendProblem(res, status,
                status == 404   ? "no such resource: " + req.path
                : status == 413 && form
                    ? "the request body is too large for a form: send a batch as Content-Type: application/json"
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
