// hvcal count: the period statistics of CalcTwoDays.
//   hvcal count RU 2024-01-01 2024-12-31           calendar mode, the country's week
//   hvcal count --mode 30360 2021-03-15 2021-03-31 a 30/360 day count, no country
#include <map>
#include <string>
#include <vector>

#include "cli_common.h"
#include "cli_country.h"
#include "cli_stats.h"
#include "commands.h"

namespace hvcal::cli {
namespace {

struct CountArgs {
  std::vector<std::string> positionals;
  std::string mode = "calendar";
  CountryArgs country;
  Format format = Format::Table;
};

int ModeOf(const std::string& mode) {
  static const std::map<std::string, int> modes{
      {"calendar", HV_CALC_CALENDAR}, {"30360", HV_CALC_30360}, {"30360e", HV_CALC_30E360}};
  auto it = modes.find(mode);
  if (it == modes.end()) {
    throw UsageError("--mode: '" + mode + "' is not calendar, 30360 or 30360e");
  }
  return it->second;
}

void Run(const CountArgs& args) {
  const int mode = ModeOf(args.mode);
  const bool calendar = mode == HV_CALC_CALENDAR;
  const size_t wanted = calendar ? 3 : 2;
  if (args.positionals.size() != wanted) {
    throw UsageError(calendar ? "count: give COUNTRY FROM TO (or --mode 30360 FROM TO)"
                              : "count --mode " + args.mode + ": give FROM and TO");
  }
  const std::string* dates = &args.positionals[wanted - 2];
  const TDateTime from = ParseDate(dates[0], "FROM");
  const TDateTime to = ParseDate(dates[1], "TO");
  if (!calendar) {
    Options options;
    options.CalcType = mode;
    options.CalcFirstDay = !args.country.excludeFirst;
    PrintStatistics(CalcTwoDays(options, Week("1111100"), from, to), false, args.format);
    return;
  }
  CheckPeriodOrder(from, to);
  CountrySession session(args.positionals[0], args.country);
  PrintStatistics(CalcTwoDays(session.options(), session.week(), from, to), true, args.format);
}

}  // namespace

void AddCountCommand(CLI::App& app) {
  auto args = std::make_shared<CountArgs>();
  CLI::App* cmd = app.add_subcommand("count", "Count the days, weeks and working days of a period");
  cmd->add_option("COUNTRY FROM TO", args->positionals,
                  "Country key, first and last date (YYYY-MM-DD); no country with --mode 30360")
      ->required();
  cmd->add_option("--mode", args->mode, "calendar (the default), 30360 or 30360e")
      ->capture_default_str();
  AddCountryOptions(*cmd, args->country, true);
  AddFormatOption(*cmd, args->format, true);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
