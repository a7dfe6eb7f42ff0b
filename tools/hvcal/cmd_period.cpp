// hvcal period: count a period whose ends may be moved onto working days.
//   hvcal period RU 2024-03-09 2024-03-31 --first-workday --last-workday
#include <string>
#include <vector>

#include "cli_country.h"
#include "commands.h"
#include "figures.h"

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
  const CountryPeriod period = OpenCountryPeriod(args.positionals, args.country);
  const Country& country = period.country;
  const hvcalendar::Calendar& cal = *country.calendar;
  // "On or after": following, as it always was here.
  auto onOrAfter = [&](hv_day d) {
    return AsNumber(cal.Adjust(AsDay(d), hvcalendar::Convention::following));
  };
  const hv_day start = args.firstWorkday ? onOrAfter(period.from) : period.from;
  const hv_day end = args.lastWorkday ? onOrAfter(period.to) : period.to;
  const hv_day first = start + (args.country.excludeFirst ? 1 : 0);
  Figures figures{{"country", country.info.key}, {"from", FormatDay(first)}, {"to", FormatDay(period.to)}};
  for (Figure& f : CountFigures(country, first, period.to)) figures.push_back(f);
  figures.push_back({"first working day", FormatDay(start)});
  figures.push_back({"first moved", start != period.from});
  figures.push_back({"last working day", FormatDay(end)});
  figures.push_back({"last moved", end != period.to});
  figures.push_back(HolidaysInAll(country, first, period.to));
  PrintFigures(figures, args.format);
}

}  // namespace

void AddPeriodCommand(CLI::App& app) {
  auto args = std::make_shared<PeriodArgs>();
  CLI::App* cmd = app.add_subcommand(
      "period", "Count a period whose ends may be moved onto working days");
  cmd->add_option("COUNTRY FROM TO", args->positionals, "Key, first and last date")->required();
  cmd->add_flag("--first-workday", args->firstWorkday,
                "Start on the first working day on or after FROM");
  cmd->add_flag("--last-workday", args->lastWorkday,
                "Report the first working day on or after TO (the count still ends on TO)");
  AddCountryOptions(*cmd, args->country, true);
  AddFormatOption(*cmd, args->format, true);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
