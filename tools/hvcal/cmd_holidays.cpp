// hvcal holidays: the holidays, transfers and shortened days of a year or a period.
//   hvcal holidays DE 2025
//   hvcal holidays RU 2024-12-01 2025-01-31 --lang ru
//   hvcal holidays DE 2025 --format ics > de-2025.ics     (an iCalendar feed of the days off)
#include <iostream>
#include <string>
#include <vector>

#include "cli_country.h"
#include "cli_help.h"
#include "commands.h"
#include "day_text.h"
#include "ics_text.h"
#include "sub_region_days.h"
#include "text_width.h"

namespace hvcal::cli {
namespace {

struct HolidaysArgs {
  std::vector<std::string> positionals;
  CountryArgs country;
  Format format = Format::Table;
  bool ics = false;  // --format ics
};

void PrintTable(const Country& country, const hvcalendar::DayList& list) {
  // The name column as wide as its widest name on screen, so that the kinds line up in
  // every script (a Chinese or Japanese character takes two columns).
  size_t nameWidth = 4;
  for (const hvcalendar::DayInfo& d : list) {
    nameWidth = std::max(nameWidth, DisplayWidth(country.NameOf(d)));
  }
  for (const hvcalendar::DayInfo& d : list) {
    std::cout << FormatDay(d.day) << "  " << WeekdayName(d.day) << "  "
              << PadTo(country.NameOf(d), nameWidth + 2) << KindPhrase(d) << "\n";
  }
  if (list.size() == 0) std::cout << "no holidays or transfers\n";
}

// The days off the sub-regions keep of their own, after the key's own list.
void PrintSubRegionDays(const std::vector<SubRegionDayOff>& days, const Country& country) {
  if (days.empty()) return;
  size_t nameWidth = 4;
  for (const SubRegionDayOff& s : days) nameWidth = std::max(nameWidth, DisplayWidth(country.NameOf(s.day)));
  std::cout << "\nworking days here, days off in a sub-region:\n";
  for (const SubRegionDayOff& s : days) {
    std::cout << FormatDay(s.day.day) << "  " << WeekdayName(s.day.day) << "  "
              << PadTo(country.NameOf(s.day), nameWidth + 2) << s.key << " (" << s.name << ")\n";
  }
}

void Run(const HolidaysArgs& args) {
  hv_day first = 0, last = 0;
  if (args.positionals.size() == 2) {
    YearSpan(args.positionals[1], first, last);
  } else if (args.positionals.size() == 3) {
    first = ParseDate(args.positionals[1], "FROM").day;
    last = ParseDate(args.positionals[2], "TO").day;
    CheckPeriodOrder(first, last);
  } else {
    throw UsageError("holidays: give COUNTRY YEAR or COUNTRY FROM TO");
  }
  const Country country = OpenCountry(args.positionals[0], args.country);
  const hvcalendar::DayList list = country.Special(first, last);
  if (args.ics) {
    std::cout << IcsFeed(country.info.key, country.lang, list, IcsStampNow());
  } else if (args.format == Format::Json) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const hvcalendar::DayInfo& d : list) out.push_back(DayJson(country, d));
    std::cout << out.dump(2) << "\n";
  } else if (args.format == Format::Csv) {
    PrintDayListCsv(std::cout, country, list);
  } else {
    PrintTable(country, list);
    // A country's list stays its own; a region's names its sub-regions' days (DE-BY-KATH).
    if (country.info.key.find('-') != std::string::npos) {
      PrintSubRegionDays(SubRegionDaysOff(args.country, country, first, last), country);
    }
  }
}

}  // namespace

void AddHolidaysCommand(CLI::App& app) {
  auto args = std::make_shared<HolidaysArgs>();
  CLI::App* cmd = app.add_subcommand(
      "holidays", "List the holidays and transfers of a year or period: date, weekday, name, kind");
  cmd->add_option("COUNTRY YEAR|FROM TO", args->positionals, "Key, then a year or two dates")
      ->required();
  AddCountryOptions(*cmd, args->country, false);
  // The formats of the other commands, and iCalendar.
  auto format = std::make_shared<std::string>("table");
  AddChoiceOption<std::string>(*cmd, "--format", *format,
                               {{"table", "table"}, {"json", "json"}, {"csv", "csv"}, {"ics", "ics"}},
                               "The answer as a table (the default), JSON, CSV or an iCalendar "
                               "feed of the days off (ics)");
  cmd->callback([args, format] {
    args->ics = *format == "ics";
    args->format = *format == "json" ? Format::Json : *format == "csv" ? Format::Csv : Format::Table;
    Run(*args);
  });
}

}  // namespace hvcal::cli
