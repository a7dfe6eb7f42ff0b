// The REST answers of hvcal serve: the calendars of one database (or a list of them, later
// over earlier) under /v1, JSON with snake_case names and ISO dates, errors as RFC 9457
// problem details.
#pragma once

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "answers.h"
#include "hvcalendar/calendar.hpp"

namespace hvcal::serve {

class CalendarService {
 public:
  // `pushed`: `db` was opened from a postgresql:// URI, which a newer push may change.
  // `versions`: the versions of its databases (DatabaseVersions), which every ETag names.
  CalendarService(hvcalendar::Database db, bool pushed, std::string versions);
  void Mount(httplib::Server& server);
  // A pushed database: loads a newer push, dropping the calendars opened from the old one.
  void Refresh();

  // The calendar of a key as a request names it (checked by KeyArg first).
  std::shared_ptr<const hvcalendar::Calendar> Open(const std::string& key);
  // Every key of the database.
  std::vector<hvcalendar::KeyInfo> Keys();
  const hvcalendar::Database& db() const { return db_; }
  const Responder& responder() const { return responder_; }

 private:
  hvcalendar::Database db_;
  bool pushed_;
  Responder responder_;
  std::mutex cacheLock_;
  std::map<std::string, std::shared_ptr<const hvcalendar::Calendar>> calendars_;
};

// The route groups, each in a file of its own.
void MountCalendarRoutes(httplib::Server& server, CalendarService& service);
void MountBatchRoutes(httplib::Server& server, CalendarService& service);
void MountMarketRoutes(httplib::Server& server, CalendarService& service);
void MountOpenApi(httplib::Server& server, CalendarService& service);
// The methods the OpenAPI document gives a path ("GET, HEAD, OPTIONS"); "" for a path it
// does not describe.
std::string DocumentedMethods(const std::string& path);
// The web page at / and the answers it needs (page_routes.cpp).
void MountPageRoutes(httplib::Server& server, CalendarService& service);

// The path of a calendar's answers: matches[1] is its key.
inline const std::string kCalendarPath = R"(/v1/calendars/([^/]+))";

}  // namespace hvcal::serve
