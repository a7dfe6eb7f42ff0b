// hvcal next, prev and adjust: a date moved onto a working day.
//   hvcal next RU 2024-03-09T15:30      -> 2024-03-11T15:30  Mon  (on or after; the time kept)
//   hvcal prev RU 2025-01-01            -> 2024-12-28  Sat        (strictly before)
//   hvcal adjust RU 2024-03-31 --convention modified-following
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli_country.h"
#include "commands.h"
#include "figures.h"

namespace hvcal::cli {
namespace {

struct MoveArgs {
  std::vector<std::string> positionals;
  bool after = false;
  std::string convention = "following";
  CountryArgs country;
  Format format = Format::Table;
};

enum class Move { Next, Prev, Adjust };

hv_convention ConventionOf(const std::string& name) {
  static const std::map<std::string, hv_convention> conventions{
      {"unadjusted", HV_UNADJUSTED},         {"following", HV_FOLLOWING},
      {"modified-following", HV_MODIFIED_FOLLOWING}, {"preceding", HV_PRECEDING},
      {"modified-preceding", HV_MODIFIED_PRECEDING}, {"nearest", HV_NEAREST}};
  auto it = conventions.find(name);
  if (it == conventions.end()) {
    throw UsageError("--convention: '" + name +
                     "' is not following, modified-following, preceding, modified-preceding, "
                     "nearest or unadjusted");
  }
  return it->second;
}

void Run(Move move, const MoveArgs& args, const char* name) {
  if (args.positionals.size() != 2) throw UsageError(std::string(name) + ": give COUNTRY and DATE");
  const Date from = ParseDate(args.positionals[1], "DATE");
  const hv_convention convention = move == Move::Adjust ? ConventionOf(args.convention) : 0;
  const Country country = OpenCountry(args.positionals[0], args.country);
  const Calendar& cal = *country.calendar;
  Date to = from;
  if (move == Move::Next) to.day = args.after ? cal.Next(from.day) : cal.Adjust(from.day, HV_FOLLOWING);
  if (move == Move::Prev) to.day = cal.Prev(from.day);
  if (move == Move::Adjust) to.day = cal.Adjust(from.day, convention);
  const char* weekday = WeekdayName(hv_weekday(to.day));
  if (args.format == Format::Table) {
    std::cout << FormatDate(to) << "  " << weekday << "\n";
    return;
  }
  Figures figures{{"from", FormatDate(from)}};
  if (move == Move::Adjust) figures.push_back({"convention", args.convention});
  figures.push_back({move == Move::Adjust ? "result" : name, FormatDate(to)});
  figures.push_back({"weekday", weekday});
  figures.push_back({"moved", to.day != from.day});
  PrintFigures(figures, args.format);
}

CLI::App* AddMove(CLI::App& app, Move move, const char* name, const char* help) {
  auto args = std::make_shared<MoveArgs>();
  CLI::App* cmd = app.add_subcommand(name, help);
  cmd->add_option("COUNTRY DATE", args->positionals,
                  "Key and date (YYYY-MM-DD or today; YYYY-MM-DDTHH:MM keeps the time)")
      ->required();
  if (move == Move::Next) {
    cmd->add_flag("--after", args->after, "The first working day strictly after DATE");
  }
  if (move == Move::Adjust) {
    cmd->add_option("--convention", args->convention,
                    "following, modified-following, preceding, modified-preceding, nearest or "
                    "unadjusted")
        ->capture_default_str();
  }
  AddCountryOptions(*cmd, args->country, false);
  AddFormatOption(*cmd, args->format, true);
  cmd->callback([move, args, name] { Run(move, *args, name); });
  return cmd;
}

}  // namespace

void AddMoveCommands(CLI::App& app) {
  AddMove(app, Move::Next, "next", "The first working day on or after a date (--after: after it)");
  AddMove(app, Move::Prev, "prev", "The last working day before a date");
  AddMove(app, Move::Adjust, "adjust", "A date moved onto a working day by a convention");
}

}  // namespace hvcal::cli
