// hvcal shift: a date moved by days, working days, days off, weeks, months or years.
//   hvcal shift RU 2024-03-01 20 workdays
//   hvcal shift RU 2024-03-01 -2 months        (or: 2 months --back)
#include <climits>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_common.h"
#include "cli_country.h"
#include "commands.h"

namespace hvcal::cli {
namespace {

struct ShiftArgs {
  std::vector<std::string> positionals;
  bool back = false;
  bool includeFirst = false;
  CountryArgs country;
  Format format = Format::Table;
};

Unit UnitOf(const std::string& name) {
  static const std::map<std::string, Unit> units{
      {"days", Unit::Days},     {"workdays", Unit::WorkDays}, {"daysoff", Unit::DaysOff},
      {"weeks", Unit::Weeks},   {"months", Unit::Months},     {"years", Unit::Years}};
  auto it = units.find(name);
  if (it == units.end()) {
    throw UsageError("UNIT: '" + name + "' is not days, workdays, daysoff, weeks, months or years");
  }
  return it->second;
}

// The amount as a count and a direction: the library counts working days and days off
// only for positive amounts, so a negative one turns the direction round.
void ParseAmount(const std::string& text, bool& backward, int32_t& count) {
  size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty() || value < -INT_MAX || value > INT_MAX) {
    throw UsageError("AMOUNT: '" + text + "' is not a whole number of at most 2147483647");
  }
  if (value < 0) backward = !backward;
  count = static_cast<int32_t>(value < 0 ? -value : value);
}

void Run(const ShiftArgs& args) {
  if (args.positionals.size() != 4) throw UsageError("shift: give COUNTRY DATE AMOUNT UNIT");
  const TDateTime from = ParseDate(args.positionals[1], "DATE");
  bool backward = args.back;
  int32_t count = 0;
  ParseAmount(args.positionals[2], backward, count);
  const Unit unit = UnitOf(args.positionals[3]);
  CountrySession session(args.positionals[0], args.country);
  Options options = session.options();
  options.CalcFirstDay = args.includeFirst;
  const TDateTime moved = CalcDate(options, session.week(), unit, count, from, backward);
  const unsigned weekday = std::chrono::weekday{ToSysDays(moved)}.iso_encoding();
  if (args.format == Format::Json) {
    nlohmann::ordered_json out{{"from", FormatDate(from)},
                               {"amount", count},
                               {"unit", args.positionals[3]},
                               {"direction", backward ? "backward" : "forward"},
                               {"result", FormatDate(moved)},
                               {"weekday", WeekdayName(weekday)}};
    std::cout << out.dump(2) << "\n";
    return;
  }
  if (args.format == Format::Csv) {
    std::cout << "from,amount,unit,direction,result,weekday\n"
              << FormatDate(from) << "," << count << "," << args.positionals[3] << ","
              << (backward ? "backward" : "forward") << "," << FormatDate(moved) << ","
              << WeekdayName(weekday) << "\n";
    return;
  }
  std::cout << FormatDate(moved) << "  " << WeekdayName(weekday) << "\n";
}

}  // namespace

void AddShiftCommand(CLI::App& app) {
  auto args = std::make_shared<ShiftArgs>();
  CLI::App* cmd = app.add_subcommand(
      "shift", "A date moved by days, workdays, daysoff, weeks, months or years");
  cmd->add_option("COUNTRY DATE AMOUNT UNIT", args->positionals,
                  "Country key, date (YYYY-MM-DD[THH:MM]), amount (negative: backwards) and "
                  "unit: days, workdays, daysoff, weeks, months or years")
      ->required();
  cmd->add_flag("--back", args->back,
                "Move towards earlier dates (DATE itself then counts: 1 workday back from a "
                "Monday is the Sunday before it)");
  // Plain moves by default: +1 month from 31 January is the end of February, +1 workday
  // from a Friday the Monday.
  cmd->add_flag("--include-first", args->includeFirst,
                "Count DATE as the first day: one day more for days, weeks, months and years; "
                "DATE counts as one of the workdays or days off");
  AddCountryOptions(*cmd, args->country, false);
  AddFormatOption(*cmd, args->format, true);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
