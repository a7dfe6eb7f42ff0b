// The days off of a calendar as an iCalendar (RFC 5545) feed: one all-day event a day off;
// a shortened or part-day working day is a timed event of the hours it loses, in local
// (floating) time of a working day from 09:00 whose length is a 40-hour week over the
// working days of the week: a day shortened by 1 hour is off 16:00-17:00, a half day
// 13:00-17:00. Lines end with CRLF and fold at 75 octets; a UID is stable across runs and
// servers.
#pragma once

#include <string>

#include "hvcalendar/calendar.hpp"

namespace hvcal::cli {

// `names` gives each day's summary (the name in the language asked for); `stamp` is the
// DTSTAMP of every event, as 20241225T061500Z.
// `workingDaysPerWeek` sets the length of a working day (40 hours over them).
std::string IcsFeed(const std::string& key, const std::string& lang,
                    const hvcalendar::DayList& days, const std::string& stamp,
                    int workingDaysPerWeek = 5);
// The current time as a DTSTAMP value.
std::string IcsStampNow();

}  // namespace hvcal::cli
