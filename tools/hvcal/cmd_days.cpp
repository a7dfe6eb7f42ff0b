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

// The period a year's worth of days at a time, so that a period of centuries prints as it
// goes and holds no more than a year in memory.
template <class Visit>
void ForEachChunk(const Country& country, hv_day first, hv_day last, Visit visit) {
  constexpr hv_day kChunkDays = 366;
  for (hv_day a = first; a <= last;) {
    const hv_day b = last - a < kChunkDays ? last : a + kChunkDays - 1;
    const DayList list = country.calendar->All(a, b);
    visit(*list);
    if (b == last) break;
    a = b + 1;
  }
}

struct Totals {
  int64_t days = 0, working = 0, shortened = 0;
  void Add(const hv_day_list& list) {
    days += static_cast<int64_t>(list.count);
    for (size_t i = 0; i < list.count; ++i) {
      working += list.days[i].working;
      shortened += list.days[i].shortened;
    }
  }
};

void PrintTable(const Country& country, hv_day first, hv_day last) {
  Totals totals;
  ForEachChunk(country, first, last, [&](const hv_day_list& list) {
    totals.Add(list);
    for (size_t i = 0; i < list.count; ++i) {
      const hv_day_info& d = list.days[i];
      std::string kind = KindText(d), reason = ReasonText(d.kind);
      kind.resize(11, ' ');
      reason.resize(15, ' ');
      std::string line = FormatDay(d.day) + "  " + WeekdayName(hv_weekday(d.day)) + "  " + kind +
                         reason + country.NameOf(d);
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
  ForEachChunk(country, first, last, [&](const hv_day_list& list) { totals.Add(list); });
  std::cout << "{\n  \"days\": " << totals.days << ",\n  \"working_days\": " << totals.working
            << ",\n  \"days_off\": " << totals.days - totals.working
            << ",\n  \"shortened_days\": " << totals.shortened << ",\n  \"list\": [";
  bool any = false;
  ForEachChunk(country, first, last, [&](const hv_day_list& list) {
    for (size_t i = 0; i < list.count; ++i) {
      std::string item = DayJson(country, list.days[i]).dump(2);
      std::string indented = "    ";
      for (char c : item) {
        indented += c;
        if (c == '\n') indented += "    ";
      }
      std::cout << (any ? ",\n" : "\n") << indented;
      any = true;
    }
  });
  std::cout << (any ? "\n  ]\n}\n" : "]\n}\n");
}

void PrintCsv(const Country& country, hv_day first, hv_day last) {
  std::cout << "date,weekday,kind,reason,name\n";
  ForEachChunk(country, first, last, [&](const hv_day_list& list) {
    for (size_t i = 0; i < list.count; ++i) {
      const hv_day_info& d = list.days[i];
      std::cout << FormatDay(d.day) << ',' << WeekdayName(hv_weekday(d.day)) << ','
                << KindText(d) << ',' << ReasonText(d.kind) << ',' << CsvField(country.NameOf(d))
                << "\n";
    }
  });
}

void Run(const DaysArgs& args) {
  if (args.positionals.size() != 3) throw UsageError("days: give COUNTRY FROM TO");
  const Date from = ParseDate(args.positionals[1], "FROM");
  const Date to = ParseDate(args.positionals[2], "TO");
  CheckPeriodOrder(from.day, to.day);
  const Country country = OpenCountry(args.positionals[0], args.country);
  const hv_day first = from.day + (args.country.excludeFirst ? 1 : 0);
  if (args.format == Format::Json) {
    PrintJson(country, first, to.day);
  } else if (args.format == Format::Csv) {
    PrintCsv(country, first, to.day);
  } else {
    PrintTable(country, first, to.day);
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
