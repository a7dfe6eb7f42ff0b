// iCalendar holiday feeds: each feed parsed (ics_feed), each event read for its days
// (ics_event), each day made a row.
#include <algorithm>
#include <chrono>
#include <set>
#include <tuple>

#include "day_math.h"
#include "ics_event.h"
#include "ics_feed.h"
#include "import_common.h"
#include "importers.h"
#include "input_file.h"
#include "source_validate.h"

namespace hvcal::db {
namespace {

// Rows already made, so that feeds which repeat each other give each row once.
struct Made {
  std::set<std::tuple<int, int, int, int, std::string>> holidays;  // month, day, from, to, name
  std::set<std::tuple<int, int, int>> offDays;
  std::set<std::tuple<int, int, int>> shortDays;
};

// The rows of one country, made from its feeds one after another.
class RowMaker {
 public:
  RowMaker(const std::string& key, const std::string& lang, const std::string& type,
           Region& region)
      : key_(key), lang_(lang), type_(type), region_(region) {}

  // A yearly event's days become holidays, each from its year to the event's last; the
  // days of another, days off of their year.
  void Add(const std::string& file, const IcsEvent& event) {
    std::string name;
    if (!event.summary.empty()) {
      name = names_.KeyFor({{lang_, event.summary}}, "n" + std::to_string(names_.size() + 1));
    }
    if (event.shortDay) {
      if (!made_.shortDays.insert({event.year, event.month, event.day}).second) return;
      ShortDayRow row;
      row.at = At(file, event.at);
      row.id = ids_.ShortDay(key_, event.year, event.month, event.day);
      row.date = DayValue(event.year, event.month, event.day);
      row.partDay = event.partDay;
      row.hours = event.hoursCut;
      row.fraction = event.fraction;
      row.name = name;
      region_.shortDays.push_back(row);
      return;
    }
    using namespace std::chrono;
    sys_days day0{year{event.year} / event.month / event.day};
    for (int k = 0; k < event.days; ++k) {
      year_month_day ymd{day0 + std::chrono::days{k}};
      int y = static_cast<int>(ymd.year());
      int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
      int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
      std::string where = At(file, event.at);
      if (event.yearly) {
        int shift = y - event.year;
        int to = event.lastYear == 9999 ? 9999 : std::min(9999, event.lastYear + shift);
        if (!made_.holidays.insert({m, d, y, to, name}).second) continue;
        region_.holidays.push_back({where, ids_.Holiday(key_, y, m, d), d, m, y, to, type_, name});
      } else {
        if (!made_.offDays.insert({y, m, d}).second) continue;
        region_.exceptions.push_back(
            {where, ids_.Exception(key_, y, m, d), DayValue(y, m, d), false, name});
      }
    }
  }

  const NameTable& names() const { return names_; }

 private:
  std::string key_, lang_, type_;
  Region& region_;
  IdMaker ids_;
  NameTable names_;
  Made made_;
};

// Every event of one feed that libical took in without complaint.
void ImportFeed(const std::string& file, RowMaker& rows, Problems& problems) {
  std::string text, why;
  if (!ReadInputFile(file, text, why)) {
    problems.push_back({file, why});
    return;
  }
  ParsedFeed parsed;
  if (!ParseFeed(file, text, parsed, problems)) return;
  size_t event = 0;
  for (const auto& calendar : parsed.calendars) {
    EventLines whole{1, {}};
    ReportLibicalErrors(file, calendar.get(), whole, problems);
    for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         e; e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
      const EventLines& lines = event < parsed.events.size() ? parsed.events[event] : whole;
      ++event;
      size_t before = problems.size();
      ReportLibicalErrors(file, e, lines, problems);
      if (problems.size() != before) continue;
      if (auto read = ReadIcsEvent(file, e, lines, problems)) rows.Add(file, *read);
    }
  }
}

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
  std::string type = info.parent.empty() || info.parent == "root" ? "1" : "2";
  RowMaker rows(country, lang, type, region);
  for (const auto& file : files) ImportFeed(file, rows, problems);
  region.names = rows.names().Rows(At(files.front(), 1));
  icalmemory_free_ring();
  Source source;
  source.regions.push_back(std::move(region));
  return source;
}

}  // namespace hvcal::db
