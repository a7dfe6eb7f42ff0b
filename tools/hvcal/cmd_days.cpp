// hvcal days: every day of a period: working or not, its kind, and its holiday's name.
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

// The period a year's worth of days at a time, so that a period of centuries prints as it
// goes and holds no more than a year in memory.
template <class Visit>
void ForEachChunk(const Country& country, hv_day first, hv_day last, Visit visit) {
  constexpr hv_day kChunkDays = 366;
  for (hv_day a = first; a <= last;) {
    const hv_day b = last - a < kChunkDays ? last : a + kChunkDays - 1;
    visit(country.All(a, b));
    if (b == last) break;
    a = b + 1;
  }
}

struct Totals {
  int64_t days = 0, working = 0, shortened = 0;
  void Add(const hvcalendar::DayList& list) {
    days += static_cast<int64_t>(list.size());
    for (const hvcalendar::DayInfo& d : list) {
      working += d.working;
      shortened += d.shortened;
    }
  }
};

void PrintTable(const Country& country, hv_day first, hv_day last) {
  Totals totals;
  ForEachChunk(country, first, last, [&](const hvcalendar::DayList& list) {
    totals.Add(list);
    for (const hvcalendar::DayInfo& d : list) {
      std::string status = StatusText(d), kind(hvcalendar::Name(d.kind));
      status.resize(11, ' ');
      kind.resize(18, ' ');
      std::string line = FormatDay(d.day) + "  " + WeekdayName(d.day) + "  " + status + kind +
                         country.NameOf(d);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      std::cout << line << "\n";
    }
  });
  std::cout << totals.days << " days: " << totals.working << " working (" << totals.shortened
            << " shortened), " << totals.days - totals.working << " off\n";
}

// The JSON of DayListJson, written as it goes: the totals first (a pass of their own), then
// each day indented as a whole document's dump(2) would.
void PrintJson(const Country& country, hv_day first, hv_day last) {
  Totals totals;
  ForEachChunk(country, first, last, [&](const hvcalendar::DayList& list) { totals.Add(list); });
  std::cout << "{\n  \"country\": " << nlohmann::json(country.info.key).dump()
            << ",\n  \"days\": " << totals.days << ",\n  \"working_days\": " << totals.working
            << ",\n  \"days_off\": " << totals.days - totals.working
            << ",\n  \"shortened_days\": " << totals.shortened << ",\n  \"list\": [";
  bool any = false;
  ForEachChunk(country, first, last, [&](const hvcalendar::DayList& list) {
    for (const hvcalendar::DayInfo& d : list) {
      std::string item = DayJson(country, d).dump(2);
      std::string indented = "    ";
      for (char c : item) {
        indented += c;
        if (c == '\n') indented += "    ";
      }
      std::cout << (any ? ",\n" : "\n") << indented;
      any = true;
    }
  });
  std::cout << (any ? "\n  ]" : "]") << ",\n  \"provisional\": "
            << (AnsweredProvisional() ? "true" : "false") << "\n}\n";
}

void PrintCsv(const Country& country, hv_day first, hv_day last) {
  std::cout << kDayCsvHeader;
  ForEachChunk(country, first, last, [&](const hvcalendar::DayList& list) {
    for (const hvcalendar::DayInfo& d : list) PrintDayCsv(std::cout, country, d);
  });
}

void Run(const DaysArgs& args) {
  if (args.positionals.size() != 3) throw UsageError("days: give COUNTRY FROM TO");
  const CountryPeriod period = OpenCountryPeriod(args.positionals, args.country);
  const hv_day first = period.from + (args.country.excludeFirst ? 1 : 0);
  if (args.format == Format::Json) {
    PrintJson(period.country, first, period.to);
  } else if (args.format == Format::Csv) {
    PrintCsv(period.country, first, period.to);
  } else {
    PrintTable(period.country, first, period.to);
  }
}

}  // namespace

void AddDaysCommand(CLI::App& app) {
  auto args = std::make_shared<DaysArgs>();
  CLI::App* cmd = app.add_subcommand("days", "List the days of a period: working or not, kind, name");
  cmd->add_option("COUNTRY FROM TO", args->positionals, "Key, first and last date")->required();
  AddCountryOptions(*cmd, args->country, true);
  AddFormatOption(*cmd, args->format, true);
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
