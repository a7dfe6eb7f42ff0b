// hvcal period: the period statistics of FCalc, with the ends moved onto working days on
// request.
//   hvcal period RU 2024-03-09 2024-03-31 --first-workday --last-workday
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_common.h"
#include "cli_country.h"
#include "cli_stats.h"
#include "commands.h"

namespace hvcal::cli {
namespace {

struct PeriodArgs {
  std::vector<std::string> positionals;
  bool firstWorkday = false;
  bool lastWorkday = false;
  CountryArgs country;
  Format format = Format::Table;
};

void Run(const PeriodArgs& args) {
  if (args.positionals.size() != 3) throw UsageError("period: give COUNTRY FROM TO");
  const TDateTime from = ParseDate(args.positionals[1], "FROM");
  const TDateTime to = ParseDate(args.positionals[2], "TO");
  CheckPeriodOrder(from, to);
  CountrySession session(args.positionals[0], args.country);
  Options options = session.options();
  options.CalcFirstWD = args.firstWorkday;
  options.CalcLastWD = args.lastWorkday;
  const ResultCalc res = FCalc(options, session.week(), from, to);
  const nlohmann::ordered_json extra{{"FirstWD_date", FormatDate(res->FirstWD_date)},
                                     {"FirstWDisOther", res->FirstWDisOther != 0},
                                     {"LastDW_date", FormatDate(res->LastDW_date)},
                                     {"LastWDisOther", res->LastWDisOther != 0}};
  PrintStatistics(res, true, args.format, extra);
}

}  // namespace

void AddPeriodCommand(CLI::App& app) {
  auto args = std::make_shared<PeriodArgs>();
  CLI::App* cmd = app.add_subcommand(
      "period", "Count a period whose ends may be moved onto working days");
  cmd->add_option("COUNTRY FROM TO", args->positionals,
                  "Country key, first and last date (YYYY-MM-DD[THH:MM])")
      ->required();
  cmd->add_flag("--first-workday", args->firstWorkday,
                "Start on the first working day on or after FROM");
  cmd->add_flag("--last-workday", args->lastWorkday,
                "Report the first working day on or after TO (the count still ends on TO)");
  AddCountryOptions(*cmd, args->country, true);
  AddFormatOption(*cmd, args->format, true);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
