// An iCalendar feed parsed by libical. libical does not keep line numbers, so the lines
// are fed to it one by one and the place of every content line is noted alongside.
#pragma once

#include <libical/ical.h>

#include <memory>
#include <string>
#include <vector>

#include "problems.h"

namespace hvcal::db {

struct ContentLine {
  int line;
  std::string text;  // unfolded
  std::string Name() const { return text.substr(0, text.find_first_of(";:")); }
  std::string Value() const {
    size_t colon = text.find(':');
    return colon == std::string::npos ? "" : text.substr(colon + 1);
  }
};

struct EventLines {
  int begin = 0;
  std::vector<ContentLine> lines;
  // The first line of property `name` in the event, else the event's BEGIN line.
  int LineOf(const std::string& name) const {
    for (const auto& l : lines) {
      if (l.Name() == name) return l.line;
    }
    return begin;
  }
};

using Component = std::unique_ptr<icalcomponent, void (*)(icalcomponent*)>;

struct ParsedFeed {
  std::vector<Component> calendars;
  std::vector<EventLines> events;  // in the order they stand, as libical keeps them
};

// The calendars of `text`, read from `file`; false, with the problem reported, when the
// feed is not whole or is no calendar.
bool ParseFeed(const std::string& file, const std::string& text, ParsedFeed& parsed,
               Problems& problems);

// libical's complaints about `c` (its X-LIC-ERROR properties), each placed on the line
// of the property it names.
void ReportLibicalErrors(const std::string& file, icalcomponent* c, const EventLines& lines,
                         Problems& problems);

}  // namespace hvcal::db
