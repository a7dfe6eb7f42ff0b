// iCalendar holiday feeds, parsed by libical. libical does not keep line numbers, so the
// lines are fed to it one by one and the place of every content line is noted alongside.
#include <libical/ical.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "day_math.h"
#include "import_common.h"
#include "importers.h"
#include "input_file.h"
#include "source_validate.h"
#include "utf8.h"

namespace hvcal::db {
namespace {

constexpr int kLongestEventDays = 366;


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

// Hands libical one physical line per call, as fgets would: at most `size - 1` bytes,
// up to and with the line end. Only those bytes are looked at, so that a long line
// read in small pieces costs its length once.
struct LineFeed {
  std::string text;
  size_t pos = 0;
  static char* Next(char* out, size_t size, void* self) {
    auto* feed = static_cast<LineFeed*>(self);
    if (feed->pos >= feed->text.size() || size < 2) return nullptr;
    size_t n = std::min(feed->text.size() - feed->pos, size - 1);
    const char* from = feed->text.data() + feed->pos;
    if (const void* end = std::memchr(from, '\n', n)) {
      n = static_cast<const char*>(end) - from + 1;
    }
    feed->text.copy(out, n, feed->pos);
    out[n] = '\0';
    feed->pos += n;
    return out;
  }
};

// The physical lines on which content lines start (not empty, not a folded rest).
std::vector<int> ContentLineStarts(const std::string& text) {
  std::vector<int> starts;
  int line = 1;
  for (size_t pos = 0; pos < text.size(); ++line) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    char first = text[pos];
    if (end > pos && first != ' ' && first != '\t' && first != '\r') starts.push_back(line);
    pos = end + 1;
  }
  return starts;
}

// Rows already made, so that feeds which repeat each other give each row once.
struct Made {
  std::set<std::tuple<int, int, int, int, std::string>> holidays;  // month, day, from, to, name
  std::set<std::tuple<int, int, int>> offDays;
};

using Component = std::unique_ptr<icalcomponent, void (*)(icalcomponent*)>;

struct Parsed {
  std::vector<Component> calendars;
  std::vector<EventLines> events;  // in the order they stand, as libical keeps them
};

class FeedImporter {
 public:
  FeedImporter(std::string file, const std::string& key, const std::string& lang,
               const std::string& type, Region& region, IdMaker& ids, NameTable& names,
               Made& made, Problems& problems)
      : file_(std::move(file)), key_(key), lang_(lang), type_(type), region_(region),
        ids_(ids), names_(names), made_(made), problems_(problems) {}

  void Run() {
    std::string text, why;
    if (!ReadInputFile(file_, text, why)) {
      problems_.push_back({file_, why});
      return;
    }
    Parsed parsed;
    if (!Parse(text, parsed)) return;
    size_t event = 0;
    for (const auto& calendar : parsed.calendars) {
      EventLines whole{1, {}};
      ReportLibicalErrors(calendar.get(), whole);
      for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
           e; e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        const EventLines& lines = event < parsed.events.size() ? parsed.events[event] : whole;
        ++event;
        size_t before = problems_.size();
        ReportLibicalErrors(e, lines);
        if (problems_.size() == before) Event(e, lines);
      }
    }
  }

 private:
  void Report(int line, std::string what) { problems_.push_back({At(file_, line), what}); }

  bool Parse(const std::string& text, Parsed& parsed) {
    std::vector<int> starts = ContentLineStarts(text);
    LineFeed feed{text};
    std::unique_ptr<icalparser, void (*)(icalparser*)> parser(icalparser_new(), icalparser_free);
    icalparser_set_gen_data(parser.get(), &feed);
    std::vector<std::pair<std::string, int>> open;  // BEGIN lines not yet ended
    size_t k = 0;
    EventLines* event = nullptr;
    for (;;) {
      char* raw = icalparser_get_line(parser.get(), LineFeed::Next);
      if (!raw) break;
      std::string unfolded = raw;
      if (unfolded.empty()) {
        icalmemory_free_buffer(raw);
        continue;
      }
      ContentLine line{k < starts.size() ? starts[k] : (starts.empty() ? 1 : starts.back()),
                       unfolded};
      ++k;
      std::string name = line.Name();
      for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      std::string value = line.Value();
      if (name == "BEGIN") {
        open.emplace_back(value, line.line);
        if (value == "VEVENT") {
          parsed.events.push_back({line.line, {}});
          event = &parsed.events.back();
        }
      } else if (name == "END" && !open.empty()) {
        open.pop_back();
      }
      if (event) event->lines.push_back(line);
      if (name == "END" && value == "VEVENT") event = nullptr;
      icalcomponent* done = icalparser_add_line(parser.get(), raw);
      icalmemory_free_buffer(raw);
      if (done) parsed.calendars.emplace_back(done, icalcomponent_free);
    }
    // What is left unfinished stays with the parser, which frees it.
    if (!open.empty()) {
      Report(open.back().second, "BEGIN:" + open.back().first + " is never ended");
      return false;
    }
    if (parsed.calendars.empty()) {
      Report(1, "no BEGIN:VCALENDAR: not an iCalendar file");
      return false;
    }
    for (const auto& c : parsed.calendars) {
      if (icalcomponent_isa(c.get()) != ICAL_VCALENDAR_COMPONENT) {
        Report(1, "the file holds something else than a VCALENDAR");
        return false;
      }
    }
    return true;
  }

  // The property a libical message names ("... in DTSTART property ..."), else "".
  static std::string PropertyNamed(const std::string& message) {
    for (size_t in = message.find("in "); in != std::string::npos;
         in = message.find("in ", in + 1)) {
      size_t start = in + 3;
      size_t end = message.find_first_of(" \t\r\n\f\v", start);
      if (end != std::string::npos && end > start && message.compare(end, 9, " property") == 0) {
        return message.substr(start, end - start);
      }
    }
    return "";
  }

  // libical marks what it could not parse with X-LIC-ERROR properties.
  void ReportLibicalErrors(icalcomponent* c, const EventLines& lines) {
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
      std::string message = icalproperty_get_xlicerror(p);
      std::string property = PropertyNamed(message);
      int line = property.empty() ? lines.begin : lines.LineOf(property);
      Report(line, "malformed: " + message);
    }
  }

  void Event(icalcomponent* e, const EventLines& lines) {
    const char* summaryText = icalcomponent_get_summary(e);
    std::string summary = summaryText ? summaryText : "";
    int at = lines.LineOf("DTSTART");
    icalproperty* start = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
    if (!start) {
      Report(lines.begin, "event '" + summary + "' has no DTSTART");
      return;
    }
    icaltimetype first = icalproperty_get_dtstart(start);
    if (!first.is_date) {
      Report(at, "event '" + summary +
                     "' has a time of day; only all-day events (DTSTART;VALUE=DATE) are holidays");
      return;
    }
    if (first.year < 1 || first.year > 9999 || !IsDate(first.year, first.month, first.day)) {
      Report(at, "DTSTART " + Text(first) + " is no day of the calendar");
      return;
    }
    int days = Days(e, first, lines);
    if (days < 1) return;
    // Each day of an event becomes a holiday row: a holiday of more than a year is no
    // holiday but a mistake, and would write millions of rows.
    if (days > kLongestEventDays) {
      Report(at, "event '" + summary + "' lasts " + std::to_string(days) + " days; a holiday of more than " +
                     std::to_string(kLongestEventDays) + " days is refused");
      return;
    }
    int lastYear = first.year;
    bool yearly = icalcomponent_count_properties(e, ICAL_RRULE_PROPERTY) > 0;
    if (yearly && !Yearly(e, first, lines, lastYear)) return;
    if (icalcomponent_count_properties(e, ICAL_EXDATE_PROPERTY) > 0 ||
        icalcomponent_count_properties(e, ICAL_RDATE_PROPERTY) > 0) {
      Report(lines.LineOf(icalcomponent_count_properties(e, ICAL_EXDATE_PROPERTY) ? "EXDATE" : "RDATE"),
             "EXDATE and RDATE are not supported: give such years as events of their own");
      return;
    }
    if (!IsUtf8(summary)) {
      Report(lines.LineOf("SUMMARY"), "SUMMARY is not UTF-8");
      return;
    }
    std::string name;
    if (!summary.empty()) {
      name = names_.KeyFor({{lang_, summary}}, "n" + std::to_string(names_.size() + 1));
    }
    using namespace std::chrono;
    sys_days day0{year{first.year} / first.month / first.day};
    for (int k = 0; k < days; ++k) {
      year_month_day ymd{day0 + std::chrono::days{k}};
      int y = static_cast<int>(ymd.year());
      int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
      int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
      std::string where = At(file_, at);
      if (yearly) {
        int shift = y - first.year;
        int to = lastYear == 9999 ? 9999 : std::min(9999, lastYear + shift);
        if (!made_.holidays.insert({m, d, y, to, name}).second) continue;
        region_.holidays.push_back({where, ids_.Holiday(key_, y, m, d), d, m, y, to, type_, name});
      } else {
        if (!made_.offDays.insert({y, m, d}).second) continue;
        region_.exceptions.push_back(
            {where, ids_.Exception(key_, y, m, d), DayValue(y, m, d), false, name});
      }
    }
  }

  static std::string Text(const icaltimetype& t) {
    return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day);
  }

  // The number of days the event covers (DTEND is the day after its last), 0 on error.
  int Days(icalcomponent* e, const icaltimetype& first, const EventLines& lines) {
    double begin = DayValue(first.year, first.month, first.day);
    if (icalproperty* p = icalcomponent_get_first_property(e, ICAL_DTEND_PROPERTY)) {
      icaltimetype end = icalproperty_get_dtend(p);
      int line = lines.LineOf("DTEND");
      if (!end.is_date) return Report(line, "DTEND has a time of day, DTSTART has none"), 0;
      if (end.year < 1 || end.year > 9999 || !IsDate(end.year, end.month, end.day)) {
        return Report(line, "DTEND " + Text(end) + " is no day of the calendar"), 0;
      }
      double days = DayValue(end.year, end.month, end.day) - begin;
      if (days < 1) return Report(line, "DTEND is not after DTSTART"), 0;
      return static_cast<int>(days);
    }
    if (icalproperty* p = icalcomponent_get_first_property(e, ICAL_DURATION_PROPERTY)) {
      icaldurationtype d = icalproperty_get_duration(p);
      int line = lines.LineOf("DURATION");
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

  static bool Empty(const short* list) { return list[0] == ICAL_RECURRENCE_ARRAY_MAX; }
  static bool Only(const short* list, int value) {
    return Empty(list) || (list[0] == value && list[1] == ICAL_RECURRENCE_ARRAY_MAX);
  }

  // An RRULE that repeats the day every year: its last year in `lastYear`.
  bool Yearly(icalcomponent* e, const icaltimetype& first, const EventLines& lines,
              int& lastYear) {
    int line = lines.LineOf("RRULE");
    if (icalcomponent_count_properties(e, ICAL_RRULE_PROPERTY) > 1) {
      return Report(line, "more than one RRULE"), false;
    }
    icalrecurrencetype r =
        icalproperty_get_rrule(icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY));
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

  std::string file_, key_, lang_, type_;
  Region& region_;
  IdMaker& ids_;
  NameTable& names_;
  Made& made_;
  Problems& problems_;
};

}  // namespace

Source ImportIcs(const std::vector<std::string>& files, const std::string& country,
                 const std::string& lang, const RegionInfo& info, Problems& problems) {
  Region region;
  region.key = country;
  region.hasCountry = true;
  region.country = ImportedCountry(At(files.front(), 1), country, info.name, info.parent);
  if (std::string fault = LanguageCodeFault(lang); !fault.empty()) {
    problems.push_back({"--lang", Shown(lang) + " " + fault});
  }
  IdMaker ids;
  NameTable names;
  Made made;
  std::string type = info.parent.empty() || info.parent == "root" ? "1" : "2";
  for (const auto& file : files) {
    FeedImporter(file, country, lang, type, region, ids, names, made, problems).Run();
  }
  region.names = names.Rows(At(files.front(), 1));
  icalmemory_free_ring();
  Source source;
  source.regions.push_back(std::move(region));
  return source;
}

}  // namespace hvcal::db
