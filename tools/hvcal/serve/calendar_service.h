// The REST answers of hvcal serve: the calendars of one database under /v1, JSON with
// snake_case names and ISO dates, errors as RFC 9457 problem details.
#pragma once

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "hvcalendar/calendar.hpp"

namespace hvcal::serve {

class CalendarService {
 public:
  // `pushed`: `db` was opened from a postgresql:// URI, which a newer push may change.
  CalendarService(hvcalendar::Database db, bool pushed);
  void Mount(httplib::Server& server);
  // A pushed database: loads a newer push, dropping the calendars opened from the old one.
  void Refresh();

 private:
  std::shared_ptr<const hvcalendar::Calendar> Open(const std::string& key);

  hvcalendar::Database db_;
  bool pushed_;
  std::mutex cacheLock_;
  std::map<std::string, std::shared_ptr<const hvcalendar::Calendar>> calendars_;
};

}  // namespace hvcal::serve
