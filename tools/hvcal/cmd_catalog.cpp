// hvcal countries / country / langs: what the database knows.
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_common.h"
#include "commands.h"

namespace hvcal::cli {
namespace {

const char* kWeekdayNames[] = {"Saturday", "Sunday", "Monday", "Tuesday",
                               "Wednesday", "Thursday", "Friday", "Saturday"};

std::string FirstDayName(int32_t firstDay) {
  return firstDay >= 1 && firstDay <= 7 ? kWeekdayNames[firstDay] : "unknown (" + std::to_string(firstDay) + ")";
}

std::string Pattern(const TWorkWeekMask& week) {
  std::string out;
  for (uint8_t d : week.days) out += d ? '1' : '0';
  return out;
}

struct CatalogArgs {
  std::string db;
  std::string key;
  Format format = Format::Table;
};

void ListCountries(const CatalogArgs& args) {
  auto module = OpenDatabase(args.db);
  auto countries = Countries(args.key);
  if (args.format == Format::Json) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& c : countries) out.push_back({{"key", c.key}, {"name", c.name}});
    std::cout << out.dump(2) << "\n";
    return;
  }
  if (countries.empty() && !args.key.empty()) {
    std::cout << "no sub-regions of '" << args.key << "'\n";
    return;
  }
  for (const auto& c : countries) std::cout << std::left << std::setw(10) << c.key << c.name << "\n";
}

void ShowCountry(const CatalogArgs& args) {
  auto module = OpenDatabase(args.db);
  CountryWeek week;
  if (!CountryOptions(args.key, week)) throw UsageError("no country or region '" + args.key + "'");
  HVHolidaysCounts counts = HolidayCounts(args.key);
  auto subRegions = Countries(args.key);
  if (args.format == Format::Json) {
    nlohmann::ordered_json out{{"key", args.key},
                               {"FirstDayInWeek", week.firstDayInWeek},
                               {"WorkDays", Pattern(week.workDays)},
                               {"AllCount", counts.AllCount},
                               {"Type0Count", counts.Type0Count},
                               {"Type1Count", counts.Type1Count},
                               {"Type2Count", counts.Type2Count},
                               {"Type3Count", counts.Type3Count},
                               {"SubRegions", subRegions.size()}};
    std::cout << out.dump(2) << "\n";
    return;
  }
  std::cout << "Country           " << args.key << "\n"
            << "First day of week " << FirstDayName(week.firstDayInWeek) << "\n"
            << "Working days      " << Pattern(week.workDays) << " (Monday first)\n"
            << "Holiday rows      " << counts.AllCount << ": " << counts.Type0Count
            << " non-official, " << counts.Type1Count << " national, " << counts.Type2Count
            << " regional, " << counts.Type3Count << " municipal\n"
            << "Sub-regions       " << subRegions.size() << "\n";
}

void ListLanguages(const CatalogArgs& args) {
  auto module = OpenDatabase(args.db);
  auto langs = DescriptionLanguages();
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
    CLI::App* cmd = app.add_subcommand("country", "Show a country's week and holiday rows");
    cmd->add_option("KEY", args->key, "Key of the country or region")->required();
    AddDbOption(*cmd, args->db);
    AddFormatOption(*cmd, args->format, false);
    cmd->callback([args] { ShowCountry(*args); });
  }
  {
    auto args = std::make_shared<CatalogArgs>();
    CLI::App* cmd = app.add_subcommand("langs", "List the languages of the descriptions");
    AddDbOption(*cmd, args->db);
    AddFormatOption(*cmd, args->format, false);
    cmd->callback([args] { ListLanguages(*args); });
  }
}

}  // namespace hvcal::cli
