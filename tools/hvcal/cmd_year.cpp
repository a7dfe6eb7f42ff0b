// hvcal year: the twelve months of a year as grids, three across; or, with --format html,
// a wall calendar on one A4 page with the norms of hours, in the language of --lang.
//   hvcal year RU 2024
//   hvcal year RU 2024 --format html --lang ru -o ru-2024.html
//   hvcal year DE 2025 --format html --orientation landscape -o de-2025.html

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli_country.h"
#include "cli_help.h"
#include "color.h"
#include "commands.h"
#include "month_grid.h"
#include "write_file.h"
#include "windows_host.h"
#include "year_html.h"

namespace hvcal::cli {
namespace {

struct YearArgs {
  std::vector<std::string> positionals;
  std::string format = "table";
  std::string output;
  Orientation orientation = Orientation::Portrait;
  CountryArgs country;
};

// Three months across, or fewer on a terminal too narrow for them.
int MonthsAcross() {
  const int columns = TerminalColumns();
  if (columns == 0) return 3;
  for (int across = 3; across > 1; --across) {
    if (static_cast<size_t>(columns) >= across * kGridWidth + (across - 1) * 2) return across;
  }
  return 1;
}

void PrintGrids(const Country& country, int year) {
  const bool colour = UseColor();
  const int across = MonthsAcross();
  const hv_day today = ParseDate("today", "today").day;
  for (int row = 0; row * across < 12; ++row) {
    std::vector<std::vector<GridLine>> grids;
    size_t height = 0;
    for (int m = across * row + 1; m <= std::min(12, across * row + across); ++m) {
      const hv_day first = DayOf(year, m, 1);
      const hv_day last = MonthEnd(year, m);
      grids.push_back(
          MonthGrid(country.All(first, last), year, m, country.firstDayOfWeek, colour, today));
      height = std::max(height, grids.back().size());
    }
    for (size_t i = 0; i < height; ++i) {
      std::string line;
      for (size_t g = 0; g < grids.size(); ++g) {
        line += i < grids[g].size() ? grids[g][i].text : std::string(kGridWidth, ' ');
        if (g + 1 < grids.size()) line += "  ";
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      std::cout << line << "\n";
    }
    std::cout << "\n";
  }
  for (const std::string& line : GridLegend(colour)) std::cout << line << "\n";
  std::cout << "\n";
  const hv_day first = DayOf(year, 1, 1), last = DayOf(year, 12, 31);
  PrintSpecialLines(country, country.Special(first, last));
  const hvcalendar::Counts c = country.calendar->Count(AsDay(first), AsDay(last));
  std::cout << "  " << c.working_days << " working days, " << c.days_off << " days off\n";
}

void Run(const YearArgs& args) {
  if (args.positionals.size() != 2) throw UsageError("year: give COUNTRY YEAR");
  hv_day first = 0, last = 0;
  YearSpan(args.positionals[1], first, last);
  const Country country = OpenCountry(args.positionals[0], args.country);
  if (args.format == "table") {
    if (!args.output.empty()) throw UsageError("-o: only with --format html");
    PrintGrids(country, YearOf(first));
    return;
  }
  const std::string page = YearHtml(country, YearOf(first), args.orientation);
  if (args.output.empty() || args.output == "-") {
    std::cout << page;
  } else {
    WriteWholeFile(args.output, page);
  }
}

}  // namespace

void AddYearCommand(CLI::App& app) {
  auto args = std::make_shared<YearArgs>();
  CLI::App* cmd = app.add_subcommand(
      "year", "The twelve months of a year as grids, or a wall calendar to print (HTML)");
  cmd->add_option("COUNTRY YEAR", args->positionals, "Key and year")->required();
  AddChoiceOption<std::string>(*cmd, "--format", args->format,
                               {{"table", "table"}, {"html", "html"}},
                               "table (grids; the default) or html (a wall calendar to print)");
  cmd->add_option("-o,--output", args->output, "Write the HTML page to this file (default: stdout)")
      ->type_name("FILE");
  AddChoiceOption(*cmd, "--orientation", args->orientation,
                  {{"portrait", Orientation::Portrait}, {"landscape", Orientation::Landscape}},
                  "The A4 page of --format html: portrait (the default) or landscape");
  AddCountryOptions(*cmd, args->country, false);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
