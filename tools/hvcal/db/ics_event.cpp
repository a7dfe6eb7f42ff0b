#include "ics_event.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

#include "day_math.h"
#include "utf8.h"

namespace hvcal::db {
namespace {

constexpr int kLongestEventDays = 366;

std::string Text(const icaltimetype& t) {
  return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day);
}

bool IsDay(const icaltimetype& t) {
  return t.year >= 1 && t.year <= 9999 && IsDate(t.year, t.month, t.day);
}

bool Empty(const short* list) { return list[0] == ICAL_RECURRENCE_ARRAY_MAX; }
bool Only(const short* list, int value) {
  return Empty(list) || (list[0] == value && list[1] == ICAL_RECURRENCE_ARRAY_MAX);
}

class EventReader {
 public:
  EventReader(const std::string& file, icalcomponent* e, const EventLines& lines,
              Problems& problems)
      : file_(file), e_(e), lines_(lines), problems_(problems) {}

  std::optional<IcsEvent> Read() {
    IcsEvent event;
    const char* summaryText = icalcomponent_get_summary(e_);
    event.summary = summaryText ? summaryText : "";
    event.at = lines_.LineOf("DTSTART");
    if (ShortDayMark(event)) {
      return ReadShortDay(event);
    }
    std::optional<icaltimetype> first = FirstDay(event);
    if (!first) return std::nullopt;
    event.year = first->year;
    event.month = first->month;
    event.day = first->day;
    event.days = Days(*first);
    if (event.days < 1) return std::nullopt;
    // Each day of an event becomes a holiday row: a holiday of more than a year is no
    // holiday but a mistake, and would write millions of rows.
    if (event.days > kLongestEventDays) {
      Report(event.at, "event '" + event.summary + "' lasts " + std::to_string(event.days) +
                           " days; a holiday of more than " +
                           std::to_string(kLongestEventDays) + " days is refused");
      return std::nullopt;
    }
    event.lastYear = first->year;
    event.yearly = icalcomponent_count_properties(e_, ICAL_RRULE_PROPERTY) > 0;
    if (event.yearly && !Yearly(*first, event.lastYear)) return std::nullopt;
    if (!NoExtraDates()) return std::nullopt;
    if (!IsUtf8(event.summary)) {
      Report(lines_.LineOf("SUMMARY"), "SUMMARY is not UTF-8");
      return std::nullopt;
    }
    return event;
  }

 private:
  void Report(int line, std::string what) { problems_.push_back({At(file_, line), what}); }

  // The X- property `name` of the event, nullptr when it has none.
  const char* XValue(const char* name) const {
    for (icalproperty* p = icalcomponent_get_first_property(e_, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(e_, ICAL_X_PROPERTY)) {
      const char* x = icalproperty_get_x_name(p);
      if (x && std::string(x) == name) return icalproperty_get_x(p);
    }
    return nullptr;
  }

  // Whether the event carries the mark of a shortened or part-day working day.
  bool ShortDayMark(IcsEvent& event) {
    const char* hours = XValue("X-HVCAL-HOURS-CUT");
    const char* part = XValue("X-HVCAL-PART-DAY");
    if (!hours && !part) return false;
    event.shortDay = true;
    event.partDay = part != nullptr;
    return true;
  }

  // A shortened or part-day working day: one day, its amount within bounds.
  std::optional<IcsEvent> ReadShortDay(IcsEvent& event) {
    const char* name = event.partDay ? "X-HVCAL-PART-DAY" : "X-HVCAL-HOURS-CUT";
    const char* raw = XValue(name);
    const std::string text = raw ? raw : "";
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    const bool ok = !text.empty() && *end == '\0' &&
                    (event.partDay ? value > 0 && value < 1 : value > 0 && value <= 24);
    const int line = lines_.LineOf(name);
    if (!ok) {
      Report(line, std::string(name) + " '" + text + "' is no " +
                       (event.partDay ? "part of a day between 0 and 1" : "number of hours above 0 and at most 24"));
      return std::nullopt;
    }
    icalproperty* start = icalcomponent_get_first_property(e_, ICAL_DTSTART_PROPERTY);
    const icaltimetype first = start ? icalproperty_get_dtstart(start) : icaltime_null_time();
    if (!start || !IsDay(first)) {
      Report(start ? event.at : lines_.begin, "a shortened or part-day working day needs the DTSTART of its day");
      return std::nullopt;
    }
    if (icalcomponent_count_properties(e_, ICAL_RRULE_PROPERTY) > 0 || !NoExtraDates()) {
      Report(event.at, "a shortened or part-day working day is one day, not repeated");
      return std::nullopt;
    }
    if (!IsUtf8(event.summary)) {
      Report(lines_.LineOf("SUMMARY"), "SUMMARY is not UTF-8");
      return std::nullopt;
    }
    (event.partDay ? event.fraction : event.hoursCut) = value;
    event.year = first.year;
    event.month = first.month;
    event.day = first.day;
    event.days = 1;
    event.lastYear = first.year;
    return event;
  }

  // DTSTART, a day of the calendar without a time of day.
  std::optional<icaltimetype> FirstDay(const IcsEvent& event) {
    icalproperty* start = icalcomponent_get_first_property(e_, ICAL_DTSTART_PROPERTY);
    if (!start) {
      Report(lines_.begin, "event '" + event.summary + "' has no DTSTART");
      return std::nullopt;
    }
    icaltimetype first = icalproperty_get_dtstart(start);
    if (!first.is_date) {
      Report(event.at, "event '" + event.summary +
                           "' has a time of day; only all-day events (DTSTART;VALUE=DATE) are holidays");
      return std::nullopt;
    }
    if (!IsDay(first)) {
      Report(event.at, "DTSTART " + Text(first) + " is no day of the calendar");
      return std::nullopt;
    }
    return first;
  }

  // The number of days the event covers (DTEND is the day after its last), 0 on error.
  int Days(const icaltimetype& first) {
    double begin = DayValue(first.year, first.month, first.day);
    if (icalproperty* p = icalcomponent_get_first_property(e_, ICAL_DTEND_PROPERTY)) {
      icaltimetype end = icalproperty_get_dtend(p);
      int line = lines_.LineOf("DTEND");
      if (!end.is_date) return Report(line, "DTEND has a time of day, DTSTART has none"), 0;
      if (!IsDay(end)) return Report(line, "DTEND " + Text(end) + " is no day of the calendar"), 0;
      double days = DayValue(end.year, end.month, end.day) - begin;
      if (days < 1) return Report(line, "DTEND is not after DTSTART"), 0;
      return static_cast<int>(days);
    }
    if (icalproperty* p = icalcomponent_get_first_property(e_, ICAL_DURATION_PROPERTY)) {
      icaldurationtype d = icalproperty_get_duration(p);
      int line = lines_.LineOf("DURATION");
      if (d.is_neg || d.hours || d.minutes || d.seconds || (d.days == 0 && d.weeks == 0)) {
        return Report(line, "DURATION of an all-day event must be whole days"), 0;
      }
      // libical counts days and weeks unsigned: count in 64 bits, then bound by the calendar.
      unsigned long long days = d.days + 7ull * d.weeks;
      if (days > DayValue(9999, 12, 31) - begin + 1) {
        return Report(line, "DURATION of " + std::to_string(days) + " days runs past 9999-12-31"),
               0;
      }
      return static_cast<int>(days);
    }
    return 1;
  }

  // An RRULE that repeats the day every year: its last year in `lastYear`.
  bool Yearly(const icaltimetype& first, int& lastYear) {
    int line = lines_.LineOf("RRULE");
    if (icalcomponent_count_properties(e_, ICAL_RRULE_PROPERTY) > 1) {
      return Report(line, "more than one RRULE"), false;
    }
    icalrecurrencetype r =
        icalproperty_get_rrule(icalcomponent_get_first_property(e_, ICAL_RRULE_PROPERTY));
    bool fixedDay = r.freq == ICAL_YEARLY_RECURRENCE && r.interval == 1 && !r.rscale &&
                    Empty(r.by_second) && Empty(r.by_minute) && Empty(r.by_hour) &&
                    Empty(r.by_day) && Empty(r.by_year_day) && Empty(r.by_week_no) &&
                    Empty(r.by_set_pos) && Only(r.by_month_day, first.day) &&
                    (Empty(r.by_month) ||
                     (icalrecurrencetype_month_month(r.by_month[0]) == first.month &&
                      !icalrecurrencetype_month_is_leap(r.by_month[0]) &&
                      r.by_month[1] == ICAL_RECURRENCE_ARRAY_MAX));
    if (!fixedDay) {
      return Report(line, "RRULE is not FREQ=YEARLY on the day of DTSTART: a movable holiday "
                          "needs one event per year"), false;
    }
    lastYear = 9999;
    if (!icaltime_is_null_time(r.until)) {
      bool beforeDay = std::tie(r.until.month, r.until.day) < std::tie(first.month, first.day);
      lastYear = r.until.year - (beforeDay ? 1 : 0);
    } else if (r.count > 0) {
      // A count that runs past 9999 (up to INT_MAX) is a holiday to the end of the calendar.
      lastYear = r.count > 9999 - first.year ? 9999 : first.year + r.count - 1;
    }
    if (lastYear < first.year) return Report(line, "RRULE ends before DTSTART"), false;
    lastYear = std::min(lastYear, 9999);
    return true;
  }

  // Days added or taken out of a repetition are not taken in.
  bool NoExtraDates() {
    bool exdate = icalcomponent_count_properties(e_, ICAL_EXDATE_PROPERTY) > 0;
    if (!exdate && icalcomponent_count_properties(e_, ICAL_RDATE_PROPERTY) == 0) return true;
    Report(lines_.LineOf(exdate ? "EXDATE" : "RDATE"),
           "EXDATE and RDATE are not supported: give such years as events of their own");
    return false;
  }

  const std::string& file_;
  icalcomponent* e_;
  const EventLines& lines_;
  Problems& problems_;
};

}  // namespace

std::optional<IcsEvent> ReadIcsEvent(const std::string& file, icalcomponent* e,
                                     const EventLines& lines, Problems& problems) {
  return EventReader(file, e, lines, problems).Read();
}

}  // namespace hvcal::db
