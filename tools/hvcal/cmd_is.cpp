// hvcal is: whether a day is a working day, of what kind and why. Exit status 0 for a
// working day, 1 for a day off, so that scripts can ask: `hvcal is RU today && run-payroll`.
//   hvcal is RU 2024-05-09     -> 2024-05-09  Thu  day off (holiday)  Victory Day
#include <iostream>
#include <string>
#include <vector>

#include "cli_country.h"
#include "commands.h"
#include "day_text.h"
#include "sub_region_days.h"

namespace hvcal::cli {
namespace {

struct IsArgs {
  std::vector<std::string> positionals;
  CountryArgs country;
  Format format = Format::Table;
};

void Run(const IsArgs& args) {
  if (args.positionals.size() != 2) throw UsageError("is: give COUNTRY and DATE");
  const Date date = ParseDate(args.positionals[1], "DATE");
  const Country country = OpenCountry(args.positionals[0], args.country);
  const hvcalendar::DayList list = country.All(date.day, date.day);
  if (list.size() != 1) throw DataError("no answer for " + FormatDay(date.day));
  const hvcalendar::DayInfo& d = list[0];
  if (args.format == Format::Json) {
    std::cout << DayJson(country, d).dump(2) << "\n";
  } else {
    const std::string name = country.NameOf(d);
    std::cout << FormatDay(d.day) << "  " << WeekdayName(d.day) << "  "
              << (d.working ? "working day" : "day off") << " (" << WhyText(d) << ")"
              << (name.empty() ? "" : "  " + name) << "\n";
    if (d.working) {
      for (const SubRegionDayOff& s : SubRegionDaysOff(args.country, country, date.day, date.day)) {
        const std::string subName = country.NameOf(s.day);
        std::cout << "  a day off in " << s.key << " (" << s.name << ")"
                  << (subName.empty() ? "" : ": " + subName) << "\n";
      }
    }
  }
  if (!d.working) throw NoAnswer{};
}

}  // namespace

void AddIsCommand(CLI::App& app) {
  auto args = std::make_shared<IsArgs>();
  CLI::App* cmd = app.add_subcommand(
      "is", "Whether a day is a working day, and why (exit status 0 working, 1 a day off)");
  cmd->add_option("COUNTRY DATE", args->positionals, "Key and date (YYYY-MM-DD or today)")
      ->required();
  AddCountryOptions(*cmd, args->country, false);
  AddFormatOption(*cmd, args->format, false);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
