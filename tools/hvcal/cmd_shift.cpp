// hvcal shift: a date moved by days, working days, days off, weeks, months or years.
//   hvcal shift RU 2024-03-01 20 workdays
//   hvcal shift RU 2025-01-01 -1 workdays       -> 2024-12-28, the working day before
//   hvcal shift RU 2024-03-01 -2 months        (or: 2 months --back)
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli_country.h"
#include "commands.h"
#include "figures.h"

namespace hvcal::cli {
namespace {

enum class Unit { Days, WorkDays, DaysOff, Weeks, Months, Years };

struct ShiftArgs {
  std::vector<std::string> positionals;
  bool back = false;
  bool includeFirst = false;
  CountryArgs country;
  Format format = Format::Table;
};

Unit UnitOf(const std::string& name) {
  static const std::map<std::string, Unit> units{
      {"days", Unit::Days},   {"workdays", Unit::WorkDays}, {"daysoff", Unit::DaysOff},
      {"weeks", Unit::Weeks}, {"months", Unit::Months},     {"years", Unit::Years}};
  auto it = units.find(name);
  if (it == units.end()) {
    throw UsageError("UNIT: '" + name + "' is not days, workdays, daysoff, weeks, months or years");
  }
  return it->second;
}

[[noreturn]] void OutOfRange() {
  throw UsageError("the result lies outside the years 100 to 9999");
}

hv_day Checked(int64_t d) {
  if (d < HV_DAY_MIN || d > HV_DAY_MAX) OutOfRange();
  return static_cast<hv_day>(d);
}

// Months later (or earlier), on the same day of the month or the month's last.
hv_day AddMonths(hv_day from, int64_t months) {
  const int64_t index = int64_t{YearOf(from)} * 12 + (MonthOf(from) - 1) + months;
  if (index < 100 * 12 || index > 9999 * 12 + 11) OutOfRange();
  const int year = static_cast<int>(index / 12), month = static_cast<int>(index % 12) + 1;
  int day = DayOfMonth(from);
  hv_day out = 0;
  while (hv_day_from_ymd(year, month, day, &out) != HV_OK) --day;
  return out;
}

// The count-th day off after `from` (before it when step is -1); `from` itself counts as
// the first when includeFirst.
hv_day MoveDaysOff(const hvcalendar::Calendar& cal, hv_day from, int64_t count, int step,
                   bool includeFirst) {
  hv_day d = from;
  if (includeFirst && count > 0 && !cal.IsWorkingDay(AsDay(d))) --count;
  while (count > 0) {
    if (d + step < HV_DAY_MIN || d + step > HV_DAY_MAX) {
      throw DataError("no day off within the years 100 to 9999");
    }
    d += step;
    if (!cal.IsWorkingDay(AsDay(d))) --count;
  }
  return d;
}

hv_day Shift(const hvcalendar::Calendar& cal, Unit unit, hv_day from, int64_t count, bool back,
             bool includeFirst) {
  const int step = back ? -1 : 1;
  // --include-first counts DATE as the first day: one day further for the calendar units.
  const int64_t extra = includeFirst && count > 0 ? step : 0;
  switch (unit) {
    case Unit::Days: return Checked(int64_t{from} + step * count + extra);
    case Unit::Weeks: return Checked(int64_t{from} + step * 7 * count + extra);
    case Unit::Months: return Checked(int64_t{AddMonths(from, step * count)} + extra);
    case Unit::Years: return Checked(int64_t{AddMonths(from, step * 12 * count)} + extra);
    case Unit::WorkDays: {
      // A working DATE counts as the first of them.
      if (includeFirst && count > 0 && cal.IsWorkingDay(AsDay(from))) --count;
      return AsNumber(cal.AddWorkingDays(AsDay(from), step * count));
    }
    case Unit::DaysOff: return MoveDaysOff(cal, from, count, step, includeFirst);
  }
  return from;
}

void Run(const ShiftArgs& args) {
  if (args.positionals.size() != 4) throw UsageError("shift: give COUNTRY DATE AMOUNT UNIT");
  const Date from = ParseDate(args.positionals[1], "DATE");
  const long long amount = ParseWhole(args.positionals[2], "AMOUNT", -2147483647, 2147483647);
  const Unit unit = UnitOf(args.positionals[3]);
  const bool back = args.back != (amount < 0);
  const int64_t count = amount < 0 ? -amount : amount;
  const Country country = OpenCountry(args.positionals[0], args.country);
  Date moved = from;
  moved.day = Shift(*country.calendar, unit, from.day, count, back, args.includeFirst);
  const char* weekday = WeekdayName(hv_weekday(moved.day));
  if (args.format == Format::Table) {
    std::cout << FormatDate(moved) << "  " << weekday << "\n";
    return;
  }
  // The older fields first, so that CSV columns keep their places.
  PrintFigures({{"from", FormatDate(from)},
                {"amount", count},
                {"unit", args.positionals[3]},
                {"direction", back ? "backward" : "forward"},
                {"result", FormatDate(moved)},
                {"weekday", weekday},
                {"country", country.info.key},
                {"moved", moved.day != from.day}},
               args.format);
}

}  // namespace

void AddShiftCommand(CLI::App& app) {
  auto args = std::make_shared<ShiftArgs>();
  CLI::App* cmd = app.add_subcommand(
      "shift", "A date moved by days, workdays, daysoff, weeks, months or years");
  cmd->add_option("COUNTRY DATE AMOUNT UNIT", args->positionals,
                  "Key, date (YYYY-MM-DD[THH:MM] or today), amount (negative: backwards) and "
                  "unit: days, workdays, daysoff, weeks, months or years")
      ->required();
  cmd->add_flag("--back", args->back, "Move towards earlier dates (as a negative amount)");
  // Plain moves by default: +1 month from 31 January is the end of February, +1 workday
  // from a Friday the Monday, -1 workday the working day before.
  cmd->add_flag("--include-first", args->includeFirst,
                "Count DATE as the first day: one day further for days, weeks, months and "
                "years; DATE counts as one of the workdays or days off");
  AddCountryOptions(*cmd, args->country, false);
  AddFormatOption(*cmd, args->format, true);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
