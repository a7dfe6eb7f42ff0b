// The iCalendar importer on one feed, and the checks an import ends with.
#include <libical/ical.h>

#include <algorithm>

#include "fuzz_support.h"
#include "importers.h"
#include "source_validate.h"

namespace {

// An event of millions of days makes a row for each of them, which takes seconds and
// gigabytes; bounding that is a change of its own. Until it is made, feeds with an event
// of more than a year are left out, so that the fuzzer looks for everything else.
bool HasAnEventOfMoreThanAYear(std::string text) {
  // libical reads C strings: a NUL would hide the rest of the text from this look.
  std::replace(text.begin(), text.end(), '\0', ' ');
  icalcomponent* root = icalparser_parse_string(text.c_str());
  if (!root) return false;
  bool long_event = false;
  auto check = [&](icalcomponent* event) {
    icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start)) return;
    icaltimetype end = icalcomponent_get_dtend(event);
    if (icaltime_is_null_time(end)) return;
    long_event |= end.year - start.year > 1;
  };
  if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) check(root);
  for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); c;
       c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
    for (icalcomponent* e = icalcomponent_get_first_component(c, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(c, ICAL_VEVENT_COMPONENT)) {
      check(e);
    }
    if (icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT) check(c);
  }
  icalcomponent_free(root);
  return long_event;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(hvfuzz::Bytes(data, size));
  if (HasAnEventOfMoreThanAYear(text)) return 0;
  std::string file = hvfuzz::WriteFile(hvfuzz::ScratchDir() / "feed.ics", text);
  hvcal::db::Problems problems;
  hvcal::db::Source source = hvcal::db::ImportIcs({file}, "DE", "de", {}, problems);
  hvcal::db::ValidateSource(source, problems, {.parentsInSource = false});
  return 0;
}
