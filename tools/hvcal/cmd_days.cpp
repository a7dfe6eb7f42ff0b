// hvcal days: every day of a period with its kind, why, and its holiday's name
// (CalcTwoDays2).
//   hvcal days RU 2024-05-01 2024-05-12 --lang en
#include <iostream>
#include <string>
#include <vector>

#include "cli_common.h"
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

void Print(const ResultCalc2& res, Format format) {
  if (format == Format::Json) {
    std::cout << DayListJson(res).dump(2) << "\n";
    return;
  }
  if (format == Format::Csv) {
    PrintDayListCsv(std::cout, res);
    return;
  }
  for (int64_t i = 0; i < res.dayCount(); ++i) {
    const HVPeriodItem& d = res.day(i);
    const std::string name = WideToUtf8(d.Name);
    std::string kind = KindText(d.DateType), reason = ReasonText(d.hvException);
    kind.resize(13, ' ');
    reason.resize(15, ' ');
    std::string line = FormatDate(d.Date) + "  " + WeekdayName(d.WeekDay) + "  " + kind +
                       reason + name;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::cout << line << "\n";
  }
  std::cout << res->DaysCount << " days: " << res->WorkDaysCount << " working ("
            << res.preHoliDays().size() << " pre-holiday), " << res->HoliDaysCount << " off\n";
}

void Run(const DaysArgs& args) {
  if (args.positionals.size() != 3) throw UsageError("days: give COUNTRY FROM TO");
  const TDateTime from = ParseDate(args.positionals[1], "FROM");
  const TDateTime to = ParseDate(args.positionals[2], "TO");
  CountrySession session(args.positionals[0], args.country);
  Print(CalcTwoDays2(session.options(), session.week(), from, to), args.format);
}

}  // namespace

void AddDaysCommand(CLI::App& app) {
  auto args = std::make_shared<DaysArgs>();
  CLI::App* cmd = app.add_subcommand("days", "List the days of a period: kind, reason, name");
  cmd->add_option("COUNTRY FROM TO", args->positionals,
                  "Country key, first and last date (YYYY-MM-DD)")
      ->required();
  AddCountryOptions(*cmd, args->country, true);
  AddFormatOption(*cmd, args->format, true);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
