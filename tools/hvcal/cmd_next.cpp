// hvcal next: the first working day on or after a date.
//   hvcal next RU 2024-03-09T15:30      -> 2024-03-11T15:30  Mon
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_common.h"
#include "cli_country.h"
#include "commands.h"

namespace hvcal::cli {
namespace {

struct NextArgs {
  std::vector<std::string> positionals;
  CountryArgs country;
  Format format = Format::Table;
};

unsigned IsoWeekdayOf(TDateTime date) {
  return std::chrono::weekday{ToSysDays(date)}.iso_encoding();
}

void Run(const NextArgs& args) {
  if (args.positionals.size() != 2) throw UsageError("next: give COUNTRY and DATE");
  const TDateTime from = ParseDate(args.positionals[1], "DATE");
  CountrySession session(args.positionals[0], args.country);
  const TDateTime next = CalcNextWorkDay(session.options(), session.week(), from);
  const bool moved = ToSysDays(next) != ToSysDays(from);
  if (args.format == Format::Json) {
    nlohmann::ordered_json out{{"from", FormatDate(from)},
                               {"next", FormatDate(next)},
                               {"weekday", WeekdayName(IsoWeekdayOf(next))},
                               {"moved", moved}};
    std::cout << out.dump(2) << "\n";
    return;
  }
  if (args.format == Format::Csv) {
    std::cout << "from,next,weekday,moved\n"
              << FormatDate(from) << "," << FormatDate(next) << ","
              << WeekdayName(IsoWeekdayOf(next)) << "," << (moved ? 1 : 0) << "\n";
    return;
  }
  std::cout << FormatDate(next) << "  " << WeekdayName(IsoWeekdayOf(next)) << "\n";
}

}  // namespace

void AddNextCommand(CLI::App& app) {
  auto args = std::make_shared<NextArgs>();
  CLI::App* cmd = app.add_subcommand("next", "The first working day on or after a date");
  cmd->add_option("COUNTRY DATE", args->positionals,
                  "Country key and date (YYYY-MM-DD, or YYYY-MM-DDTHH:MM to keep a time)")
      ->required();
  AddCountryOptions(*cmd, args->country, false);
  AddFormatOption(*cmd, args->format, true);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
