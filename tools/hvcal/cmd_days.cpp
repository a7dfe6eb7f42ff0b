// hvcal days: every day of a period with its kind, why, and its holiday's name.
//   hvcal days RU 2024-05-01 2024-05-12 --lang ru
#include <iostream>
#include <string>
#include <vector>

#include "cli_country.h"
#include "commands.h"
#include "day_text.h"

namespace hvcal::cli {
namespace {

struct DaysArgs {
  std::vector<std::string> positionals;
  CountryArgs country;
  Format format = Format::Table;
};

void Print(const Country& country, const hv_day_list& list) {
  int64_t working = 0, shortened = 0;
  for (size_t i = 0; i < list.count; ++i) {
    const hv_day_info& d = list.days[i];
    working += d.working;
    shortened += d.shortened;
    std::string kind = KindText(d), reason = ReasonText(d.kind);
    kind.resize(11, ' ');
    reason.resize(15, ' ');
    std::string line = FormatDay(d.day) + "  " + WeekdayName(hv_weekday(d.day)) + "  " + kind +
                       reason + country.NameOf(d);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::cout << line << "\n";
  }
  std::cout << list.count << " days: " << working << " working (" << shortened
            << " shortened), " << static_cast<int64_t>(list.count) - working << " off\n";
}

void Run(const DaysArgs& args) {
  if (args.positionals.size() != 3) throw UsageError("days: give COUNTRY FROM TO");
  const Date from = ParseDate(args.positionals[1], "FROM");
  const Date to = ParseDate(args.positionals[2], "TO");
  CheckPeriodOrder(from.day, to.day);
  const Country country = OpenCountry(args.positionals[0], args.country);
  const hv_day first = from.day + (args.country.excludeFirst ? 1 : 0);
  const DayList list = country.calendar->All(first, to.day);
  if (args.format == Format::Json) {
    std::cout << DayListJson(country, *list).dump(2) << "\n";
  } else if (args.format == Format::Csv) {
    PrintDayListCsv(std::cout, country, *list);
  } else {
    Print(country, *list);
  }
}

}  // namespace

void AddDaysCommand(CLI::App& app) {
  auto args = std::make_shared<DaysArgs>();
  CLI::App* cmd = app.add_subcommand("days", "List the days of a period: kind, reason, name");
  cmd->add_option("COUNTRY FROM TO", args->positionals, "Key, first and last date")->required();
  AddCountryOptions(*cmd, args->country, true);
  AddFormatOption(*cmd, args->format, true);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
