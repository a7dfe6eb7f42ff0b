// hvcal month: a month as a grid, like cal, with its holidays and transfers listed below.
//   hvcal month RU 2024-05
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "cli_country.h"
#include "color.h"
#include "commands.h"
#include "day_text.h"
#include "month_grid.h"

namespace hvcal::cli {
namespace {

struct MonthArgs {
  std::vector<std::string> positionals;
  CountryArgs country;
  Format format = Format::Table;
};

std::string Trimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void Run(const MonthArgs& args) {
  if (args.positionals.size() != 2) throw UsageError("month: give COUNTRY YYYY-MM");
  static const std::regex pattern(R"((\d{4})-(\d{2}))");
  std::smatch m;
  if (!std::regex_match(args.positionals[1], m, pattern) || std::stoi(m[2]) < 1 ||
      std::stoi(m[2]) > 12 || std::stoi(m[1]) < 100) {
    throw UsageError("month: '" + args.positionals[1] + "' is not a month (YYYY-MM)");
  }
  const int year = std::stoi(m[1]), month = std::stoi(m[2]);
  const hv_day first = DayOf(year, month, 1);
  const hv_day last = MonthEnd(year, month);
  CountryArgs countryArgs = args.country;
  countryArgs.excludeFirst = false;
  const Country country = OpenCountry(args.positionals[0], countryArgs);
  const hvcalendar::DayList days = country.All(first, last);
  if (args.format == Format::Json) {
    nlohmann::ordered_json out = DayListJson(country, days);
    out["month"] = args.positionals[1];
    std::cout << out.dump(2) << "\n";
    return;
  }
  if (args.format == Format::Csv) {
    PrintDayListCsv(std::cout, country, days);
    return;
  }
  const bool colour = UseColor();
  const hv_day today = ParseDate("today", "today").day;
  for (const GridLine& line : MonthGrid(days, year, month, country.firstDayOfWeek, colour, today)) {
    std::cout << Trimmed(line.text) << "\n";
  }
  std::cout << "\n";
  for (const std::string& line : GridLegend(colour)) std::cout << line << "\n";
  std::cout << "\n";
  PrintSpecialLines(country, days);
  const hvcalendar::Counts c = country.calendar->Count(AsDay(first), AsDay(last));
  std::cout << "  " << c.working_days << " working days, " << c.days_off << " days off\n";
}

}  // namespace

void AddMonthCommand(CLI::App& app) {
  auto args = std::make_shared<MonthArgs>();
  CLI::App* cmd = app.add_subcommand("month", "Show a month as a grid of its working days and days off");
  cmd->add_option("COUNTRY MONTH", args->positionals, "Key and month (YYYY-MM)")->required();
  AddCountryOptions(*cmd, args->country, false);
  AddFormatOption(*cmd, args->format, true);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
