// hvcal count: the calendar days, working days, days off, holidays and weeks of a period,
// both ends included; or a 30/360 day count.
//   hvcal count RU 2024-01-01 2024-12-31
//   hvcal count --mode 30360e 2024-01-31 2024-03-31      (60; no country)
#include <map>
#include <string>
#include <vector>

#include "cli_country.h"
#include "cli_help.h"
#include "commands.h"
#include "figures.h"

namespace hvcal::cli {
namespace {

struct CountArgs {
  std::vector<std::string> positionals;
  std::string mode = "calendar";
  bool includeFirst = false;
  CountryArgs country;
  Format format = Format::Table;
};

void Count360(const CountArgs& args, bool european) {
  if (args.positionals.size() != 2) throw UsageError("count --mode " + args.mode + ": give FROM and TO");
  const Date from = ParseDate(args.positionals[0], "FROM");
  const Date to = ParseDate(args.positionals[1], "TO");
  const int64_t days = hvcalendar::Days360(AsDay(from.day), AsDay(to.day), european, args.includeFirst);
  PrintFigures({{"from", FormatDay(from.day)},
                {"to", FormatDay(to.day)},
                {"convention", european ? "30E/360" : "30/360"},
                {"days", days}},
               args.format);
}

void Run(const CountArgs& args) {
  static const std::map<std::string, int> modes{{"calendar", 0}, {"30360", 1}, {"30360e", 2}};
  auto mode = modes.find(args.mode);
  if (mode == modes.end()) throw UsageError("--mode: '" + args.mode + "' is not calendar, 30360 or 30360e");
  if (mode->second != 0) return Count360(args, mode->second == 2);
  if (args.includeFirst) throw UsageError("--include-first: only the 30/360 modes leave the first day out");
  if (args.positionals.size() != 3) {
    throw UsageError("count: give COUNTRY FROM TO (or --mode 30360 FROM TO)");
  }
  const CountryPeriod period = OpenCountryPeriod(args.positionals, args.country);
  const Country& country = period.country;
  const hv_day first = period.from + (args.country.excludeFirst ? 1 : 0);
  Figures figures{{"country", country.info.key},
                  {"from", FormatDay(first)},
                  {"to", FormatDay(period.to)}};
  for (Figure& f : CountFigures(country, first, period.to)) figures.push_back(f);
  figures.push_back(HolidaysInAll(country, first, period.to));
  PrintFigures(figures, args.format);
}

}  // namespace

void AddCountCommand(CLI::App& app) {
  auto args = std::make_shared<CountArgs>();
  CLI::App* cmd = app.add_subcommand(
      "count", "Count the calendar days, working days, days off, holidays and weeks of a period");
  cmd->footer(
      "\"days off for holidays\" are the days the week works that a holiday or a transferred "
      "day off makes days off (JSON and CSV: holidays); \"holidays in all\" counts every "
      "holiday of the period, on whatever day (holidays_in_all).");
  cmd->add_option("COUNTRY FROM TO", args->positionals,
                  "Key, first and last date, both counted; no key with --mode 30360")
      ->required();
  AddChoiceOption<std::string>(*cmd, "--mode", args->mode,
                               {{"calendar", "calendar"}, {"30360", "30360"}, {"30360e", "30360e"}},
                               "calendar (the default), 30360 or 30360e");
  cmd->add_flag("--include-first", args->includeFirst,
                "30/360 modes: count the first day too (one day more)");
  AddCountryOptions(*cmd, args->country, true);
  AddFormatOption(*cmd, args->format, true);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
