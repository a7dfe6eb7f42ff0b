// hvcal countries / country / langs: what the database holds.
#include <algorithm>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_country.h"
#include "commands.h"

namespace hvcal::cli {
namespace {

const char* kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                           "Friday", "Saturday", "Sunday"};

std::string Pattern(const std::array<bool, 7>& week) {
  std::string out;
  for (int i = 0; i < 7; ++i) out += week[i] ? '1' : '0';
  return out;
}

struct CatalogArgs {
  std::string db;
  std::string key;
  Format format = Format::Table;
};

// Each key's number of sub-regions.
std::map<std::string, size_t> RegionCounts(const std::vector<hvcalendar::KeyInfo>& keys) {
  std::map<std::string, size_t> out;
  for (const hvcalendar::KeyInfo& k : keys) ++out[k.parent];
  return out;
}

void ListCountries(const CatalogArgs& args) {
  const hvcalendar::Database db = OpenDatabase(args.db);
  // The parent as the database writes it, found as any key is ("de", "Germany").
  const std::string parent = args.key.empty() ? "" : FindKey(db, args.key);
  const std::vector<hvcalendar::KeyInfo> keys = db.Keys();
  std::map<std::string, size_t> regions = RegionCounts(keys);
  std::vector<const hvcalendar::KeyInfo*> listed;
  size_t keyWidth = 3;
  for (const hvcalendar::KeyInfo& k : keys) {
    if (parent != k.parent) continue;
    listed.push_back(&k);
    keyWidth = std::max(keyWidth, k.key.size());
  }
  if (args.format == Format::Json) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const hvcalendar::KeyInfo* k : listed) {
      out.push_back({{"key", k->key}, {"name", k->name}, {"regions", regions[k->key]}});
    }
    std::cout << out.dump(2) << "\n";
    return;
  }
  if (listed.empty()) {
    std::cout << "no sub-regions of '" << parent << "'\n";
    return;
  }
  // Columns as wide as their widest entry, two spaces apart: they never run together.
  std::cout << "key" << std::string(keyWidth - 3 + 2, ' ') << "regions  name\n";
  for (const hvcalendar::KeyInfo* k : listed) {
    const std::string key = k->key, count = std::to_string(regions[k->key]);
    std::cout << key << std::string(keyWidth - key.size() + 2, ' ')
              << std::string(count.size() < 7 ? 7 - count.size() : 0, ' ') << count << "  "
              << k->name << "\n";
  }
}

// The days off of a week: "Friday–Saturday" for days that follow each other (Sunday to
// Monday too), else "Friday, Sunday"; "none" for a week that works every day.
std::string DaysOff(const std::array<bool, 7>& week) {
  std::vector<int> off;
  for (int i = 0; i < 7; ++i) {
    if (!week[i]) off.push_back(i);
  }
  if (off.empty()) return "none";
  if (off.size() == 7) return "every day";
  // Days off that follow each other, the week read round: one working day before them.
  int starts = 0, start = 0;
  for (int i = 0; i < 7; ++i) {
    if (!week[i] && week[(i + 6) % 7]) {
      ++starts;
      start = i;
    }
  }
  if (starts == 1 && off.size() > 1) {
    const int last = (start + static_cast<int>(off.size()) - 1) % 7;
    return std::string(kDayNames[start]) + "\u2013" + kDayNames[last];
  }
  std::string out;
  for (int i : off) out += (out.empty() ? "" : ", ") + std::string(kDayNames[i]);
  return out;
}

void ShowCountry(const CatalogArgs& args) {
  const hvcalendar::Database db = OpenDatabase(args.db);
  const hvcalendar::Calendar cal = OpenCalendar(db, args.key);
  const hvcalendar::CalendarInfo info = cal.Info();
  const std::vector<hvcalendar::WeekSpan> weeks = cal.Weeks();
  const std::vector<hvcalendar::KeyInfo> keys = db.Keys();
  std::string parent;
  for (const hvcalendar::KeyInfo& k : keys) {
    if (k.key == info.key) parent = k.parent;
  }
  const size_t subRegions = RegionCounts(keys)[info.key];
  const int first = info.first_day_of_week;
  const std::string firstDay = first >= 1 && first <= 7 ? kDayNames[first - 1] : "unknown";
  const bool covered = info.last_year >= info.first_year;
  const std::string years = covered ? std::to_string(info.first_year) + " to " +
                                          std::to_string(info.last_year)
                                    : "none";
  // The open ends of the first and last span are no dates a user gave.
  const hvcalendar::Day firstDayOfAll = hvcalendar::FromDayNumber(HV_DAY_MIN);
  const hvcalendar::Day lastDayOfAll = hvcalendar::FromDayNumber(HV_DAY_MAX);
  if (args.format == Format::Json) {
    nlohmann::ordered_json spans = nlohmann::ordered_json::array();
    for (const hvcalendar::WeekSpan& w : weeks) {
      spans.push_back({{"from", w.first == firstDayOfAll ? nlohmann::json(nullptr) : nlohmann::json(FormatDay(w.first))},
                       {"to", w.last == lastDayOfAll ? nlohmann::json(nullptr) : nlohmann::json(FormatDay(w.last))},
                       {"week", Pattern(w.week)},
                       {"days_off", DaysOff(w.week)}});
    }
    nlohmann::ordered_json out{{"key", info.key},
                               {"name", info.name},
                               {"parent", parent},
                               {"first_day_of_week", firstDay},
                               {"week", Pattern(info.week)},
                               {"weeks", spans},
                               {"first_year", covered ? nlohmann::json(info.first_year) : nullptr},
                               {"last_year", covered ? nlohmann::json(info.last_year) : nullptr},
                               {"has_short_days", info.has_short_days},
                               {"sub_regions", subRegions}};
    std::cout << out.dump(2) << "\n";
    return;
  }
  std::cout << "Key                " << info.key << "\n"
            << "Name               " << info.name << "\n"
            << "Part of            " << (parent.empty() ? "-" : parent) << "\n"
            << "First day of week  " << firstDay << "\n"
            << "Working days       " << Pattern(info.week) << " (Monday first)\n";
  // A week that changed: each with the dates it held, the days off named.
  if (weeks.size() > 1) {
    for (size_t i = 0; i < weeks.size(); ++i) {
      const hvcalendar::WeekSpan& w = weeks[i];
      const std::string when = i == 0 ? "until " + FormatDay(w.last)
                               : i + 1 == weeks.size()
                                   ? "from " + FormatDay(w.first)
                                   : FormatDay(w.first) + " to " + FormatDay(w.last);
      std::cout << (i == 0 ? "Weeks              " : "                   ") << Pattern(w.week)
                << " " << when << " (off: " << DaysOff(w.week) << ")\n";
    }
  }
  std::cout << "Years of data      " << years << "\n"
            << "Shortened days     " << (info.has_short_days ? "in the database" : "none in the database") << "\n"
            << "Sub-regions        " << subRegions << "\n";
}

void ListLanguages(const CatalogArgs& args) {
  const auto langs = OpenDatabase(args.db).Languages();
  if (args.format == Format::Json) {
    std::cout << nlohmann::json(langs).dump(2) << "\n";
    return;
  }
  for (const auto& l : langs) std::cout << l << "\n";
}

}  // namespace

void AddCatalogCommands(CLI::App& app) {
  {
    auto args = std::make_shared<CatalogArgs>();
    CLI::App* cmd = app.add_subcommand("countries", "List the countries, or the sub-regions of one");
    cmd->add_option("PARENT", args->key, "Key of the country whose sub-regions to list");
    AddDbOption(*cmd, args->db);
    AddFormatOption(*cmd, args->format, false);
    cmd->callback([args] { ListCountries(*args); });
  }
  {
    auto args = std::make_shared<CatalogArgs>();
    CLI::App* cmd = app.add_subcommand("country", "Show a key's name, weeks by date, years of data");
    cmd->add_option("KEY", args->key, "Key of the country or region")->required();
    AddDbOption(*cmd, args->db);
    AddFormatOption(*cmd, args->format, false);
    cmd->callback([args] { ShowCountry(*args); });
  }
  {
    auto args = std::make_shared<CatalogArgs>();
    CLI::App* cmd = app.add_subcommand("langs", "List the languages of the names");
    AddDbOption(*cmd, args->db);
    AddFormatOption(*cmd, args->format, false);
    cmd->callback([args] { ListLanguages(*args); });
  }
}

}  // namespace hvcal::cli
