// What an all-day iCalendar event says about its days: the first, how many, and whether
// (and up to which year) they come back every year; or, for the timed events of hvcal's
// own feeds, the shortened or part-day working day they mark.
#pragma once

#include <libical/ical.h>

#include <optional>
#include <string>

#include "ics_feed.h"
#include "problems.h"

namespace hvcal::db {

struct IcsEvent {
  std::string summary;
  int at = 0;  // the line of its DTSTART
  int year = 0, month = 0, day = 0;  // the first day
  int days = 0;  // 1 to the longest event taken
  bool yearly = false;
  int lastYear = 0;  // the year of its last repetition, the first year when not yearly
  // A working day's hours off, as hvcal's feeds write it: a timed event of one day with
  // X-HVCAL-HOURS-CUT (a shortened day) or X-HVCAL-PART-DAY (the part of the day off).
  bool shortDay = false;
  bool partDay = false;
  double hoursCut = 0, fraction = 0;
};

// The event `e` of `file`, whose lines stand at `lines`; nullopt, with the problem
// reported, for an event that is no holiday these tools can take in.
std::optional<IcsEvent> ReadIcsEvent(const std::string& file, icalcomponent* e,
                                     const EventLines& lines, Problems& problems);

}  // namespace hvcal::db
