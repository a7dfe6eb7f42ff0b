// hvcal norm: working days, days off and the norm of hours of a year by month, quarter,
// half-year and year, the table a production calendar prints.
//   hvcal norm RU 2024 --hours 36      -> Year ... 248 ... 1780.6
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_country.h"
#include "commands.h"
#include "norm_table.h"

namespace hvcal::cli {
namespace {

struct NormArgs {
  std::vector<std::string> positionals;
  double hours = 40;
  CountryArgs country;
  Format format = Format::Table;
};

// One line of the table, formatted as printf does.
template <class... Values>
void Line(const char* format, Values... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  std::cout << text;
}

void PrintTable(const std::vector<NormRow>& rows) {
  Line("%-10s %9s %8s %9s %10s %8s\n", "period", "calendar", "working", "days off",
              "shortened", "hours");
  for (const NormRow& r : rows) {
    if (r.period == "Q1" || r.period == "H1" || r.period == "Year") std::cout << "\n";
    Line("%-10s %9lld %8lld %9lld %10lld %8s\n", r.period.c_str(),
                static_cast<long long>(r.counts.calendar_days),
                static_cast<long long>(r.counts.working_days),
                static_cast<long long>(r.counts.days_off),
                static_cast<long long>(r.norm.shortened_days), HoursText(r.norm.hours).c_str());
  }
}

void Run(const NormArgs& args) {
  if (args.positionals.size() != 2) throw UsageError("norm: give COUNTRY YEAR");
  hv_day first = 0, last = 0;
  YearSpan(args.positionals[1], first, last);
  const int year = YearOf(first);
  CountryArgs countryArgs = args.country;
  const Country country = OpenCountry(args.positionals[0], countryArgs);
  const std::vector<NormRow> rows = YearNorms(*country.calendar, year, args.hours);
  const bool withoutShort = rows.back().norm.without_short_days;
  // Paid non-working days are days off that the norm counts as worked.
  const int64_t paidDays = rows.back().norm.working_days - rows.back().counts.working_days;
  const std::string key = country.info.key;
  if (args.format == Format::Json) {
    nlohmann::ordered_json periods = nlohmann::ordered_json::array();
    for (const NormRow& r : rows) {
      periods.push_back({{"period", r.period},
                         {"calendar_days", r.counts.calendar_days},
                         {"working_days", r.counts.working_days},
                         {"days_off", r.counts.days_off},
                         {"shortened_days", r.norm.shortened_days},
                         {"hours", std::stod(HoursText(r.norm.hours))}});
    }
    nlohmann::ordered_json out{{"country", key},        {"year", year},
                               {"week_hours", args.hours}, {"without_short_days", withoutShort},
                               {"periods", periods},
                               {"paid_non_working_days", paidDays},
                               {"provisional", AnsweredProvisional()}};
    std::cout << out.dump(2) << "\n";
    return;
  }
  std::cout << key << " " << year << ", a week of " << HoursText(args.hours) << " hours\n\n";
  PrintTable(rows);
  if (paidDays > 0) {
    std::cout << "\nThe hours count the " << paidDays
              << " paid non-working days as worked, as the production calendar does; they are "
                 "days off in the working days.\n";
  }
  if (withoutShort) {
    std::cout << "\nThe database holds no shortened days: the hours are not cut before "
                 "holidays.\n";
  }
}

}  // namespace

void AddNormCommand(CLI::App& app) {
  auto args = std::make_shared<NormArgs>();
  CLI::App* cmd = app.add_subcommand(
      "norm", "Working days, days off and hours of a year by month, quarter and half-year");
  cmd->add_option("COUNTRY YEAR", args->positionals, "Key and year")->required();
  AddHoursOption(*cmd, args->hours);
  AddCountryOptions(*cmd, args->country, false);
  AddFormatOption(*cmd, args->format, false);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
