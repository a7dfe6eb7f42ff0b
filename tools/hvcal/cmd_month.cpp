// hvcal month: a month as a grid, like cal, with working days, days off, holidays,
// transfers and pre-holiday days told apart: by colour on a terminal, by a mark after the
// day otherwise.
//   hvcal month RU 2024-05
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "cli_common.h"
#include "cli_country.h"
#include "commands.h"
#include "day_text.h"

namespace hvcal::cli {
namespace {

struct MonthArgs {
  std::vector<std::string> positionals;
  CountryArgs country;
  Format format = Format::Table;
};

// How a day is shown: its colour on a terminal, its mark elsewhere.
struct Style {
  const char* colour;
  char mark;
  const char* legend;
};

const Style kWorking{"", ' ', "working day"};
const Style kOff{"\033[34m", '.', "day off"};
const Style kHoliday{"\033[1;31m", '*', "holiday"};
const Style kWorkTransfer{"\033[4;32m", '+', "working day by transfer"};
const Style kOffTransfer{"\033[35m", '~', "day off by transfer"};
const Style kPreHoliday{"\033[33m", '!', "pre-holiday day"};

const Style& StyleOf(const HVPeriodItem& d) {
  if (d.hvException == etworkday) return kWorkTransfer;
  if (d.hvException == etdayoff) return kOffTransfer;
  if (d.hvException == etHoliday && d.DateType == tdHoliDay) return kHoliday;
  if (d.DateType == tdPreHoliday) return kPreHoliday;
  return d.DateType == tdHoliDay ? kOff : kWorking;
}

const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};

// ISO weekday of the grid's first column: 1 = Sunday .. 7 = Saturday in, 1 .. 7 ISO out.
unsigned FirstColumn(int firstDayOfWeek) {
  return firstDayOfWeek == 1 ? 7 : static_cast<unsigned>(firstDayOfWeek - 1);
}

void PrintGrid(const ResultCalc2& res, int year, unsigned month, int firstDayOfWeek,
               bool colour) {
  const unsigned first = FirstColumn(firstDayOfWeek);
  const std::string title = std::string(kMonthNames[month - 1]) + " " + std::to_string(year);
  const size_t width = 7 * 4 - 1;
  std::cout << std::string((width - title.size()) / 2, ' ') << title << "\n";
  for (unsigned k = 0; k < 7; ++k) {
    std::string name = WeekdayName((first - 1 + k) % 7 + 1);
    std::cout << ' ' << name.substr(0, 2) << (k < 6 ? " " : "\n");
  }
  const unsigned lead = (res.day(0).WeekDay + 7 - first) % 7;
  std::string line(lead * 4, ' ');
  for (int64_t i = 0; i < res.dayCount(); ++i) {
    const HVPeriodItem& d = res.day(i);
    const Style& style = StyleOf(d);
    char number[8];
    std::snprintf(number, sizeof number, "%3d", static_cast<int>(i + 1));
    if (colour && *style.colour) {
      line += std::string(style.colour) + number + "\033[0m ";
    } else {
      line += std::string(number) + (colour ? ' ' : style.mark);
    }
    if ((lead + i + 1) % 7 == 0 || i + 1 == res.dayCount()) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      std::cout << line << "\n";
      line.clear();
    }
  }
  std::cout << "\n";
  for (const Style* s : {&kWorking, &kOff, &kHoliday, &kWorkTransfer, &kOffTransfer, &kPreHoliday}) {
    if (colour) {
      std::cout << "  " << s->colour << "12" << (*s->colour ? "\033[0m" : "") << "  " << s->legend
                << "\n";
    } else {
      std::cout << "  12" << s->mark << " " << s->legend << "\n";
    }
  }
  std::cout << "\n";
  for (int64_t i = 0; i < res.dayCount(); ++i) {
    const HVPeriodItem& d = res.day(i);
    const std::string name = WideToUtf8(d.Name);
    if (d.hvException == etnone) continue;
    std::cout << "  " << FormatDate(d.Date) << "  " << ReasonText(d.hvException)
              << (name.empty() ? "" : "  " + name) << "\n";
  }
  std::cout << "  " << res->WorkDaysCount << " working days, " << res->HoliDaysCount
            << " days off\n";
}

void Run(const MonthArgs& args) {
  if (args.positionals.size() != 2) throw UsageError("month: give COUNTRY YYYY-MM");
  static const std::regex pattern(R"((\d{4})-(\d{2}))");
  std::smatch m;
  if (!std::regex_match(args.positionals[1], m, pattern) || std::stoi(m[2]) < 1 ||
      std::stoi(m[2]) > 12 || std::stoi(m[1]) < 100) {
    throw UsageError("month: '" + args.positionals[1] + "' is not a month (YYYY-MM)");
  }
  const int year = std::stoi(m[1]);
  const unsigned month = static_cast<unsigned>(std::stoi(m[2]));
  using namespace std::chrono;
  const TDateTime from = FromCivil(std::chrono::year{year} / std::chrono::month{month} / 1);
  const TDateTime to = FromCivil(std::chrono::year{year} / std::chrono::month{month} / last);
  CountryArgs countryArgs = args.country;
  countryArgs.excludeFirst = false;
  CountrySession session(args.positionals[0], countryArgs);
  ResultCalc2 res = CalcTwoDays2(session.options(), session.week(), from, to);
  if (args.format == Format::Json) {
    nlohmann::ordered_json out = DayListJson(res);
    out["month"] = args.positionals[1];
    std::cout << out.dump(2) << "\n";
    return;
  }
  if (args.format == Format::Csv) {
    PrintDayListCsv(std::cout, res);
    return;
  }
  const bool colour = isatty(STDOUT_FILENO) && !std::getenv("NO_COLOR");
  PrintGrid(res, year, month, session.firstDayOfWeek(), colour);
}

}  // namespace

void AddMonthCommand(CLI::App& app) {
  auto args = std::make_shared<MonthArgs>();
  CLI::App* cmd = app.add_subcommand("month", "Show a month as a grid of its working days and days off");
  cmd->add_option("COUNTRY MONTH", args->positionals, "Country key and month (YYYY-MM)")
      ->required();
  AddCountryOptions(*cmd, args->country, false);
  AddFormatOption(*cmd, args->format, true);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
