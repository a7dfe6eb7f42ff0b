// The days off of a calendar as an iCalendar (RFC 5545) feed: one all-day event a day,
// lines ended by CRLF and folded at 75 octets, a UID stable across runs and servers.
#pragma once

#include <string>

#include "hvcalendar/calendar.hpp"

namespace hvcal::cli {

// `names` gives each day's summary (the name in the language asked for); `stamp` is the
// DTSTAMP of every event, as 20241225T061500Z.
std::string IcsFeed(const std::string& key, const std::string& lang,
                    const hvcalendar::DayList& days, const std::string& stamp);
// The current time as a DTSTAMP value.
std::string IcsStampNow();

}  // namespace hvcal::cli
