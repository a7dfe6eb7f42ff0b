#include "norm_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hvcal::cli {

std::vector<NormRow> YearNorms(const hvcalendar::Calendar& cal, int year, double weekHours) {
  std::vector<NormRow> rows;
  auto add = [&](std::string name, int firstMonth, int months) {
    const hv_day first = DayOf(year, firstMonth, 1);
    const hv_day last = MonthEnd(year, firstMonth + months - 1);
    rows.push_back({std::move(name), cal.Count(AsDay(first), AsDay(last)),
                    cal.NormOf(AsDay(first), AsDay(last), weekHours)});
  };
  for (int m = 1; m <= 12; ++m) add(MonthName(m), m, 1);
  for (int q = 0; q < 4; ++q) add("Q" + std::to_string(q + 1), 1 + 3 * q, 3);
  add("H1", 1, 6);
  add("H2", 7, 6);
  add("Year", 1, 12);
  return rows;
}

std::string HoursText(double hours) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::round(hours * 10) / 10);
  std::string out = text;
  if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
  return out;
}

void AddHoursOption(CLI::App& command, double& hours) {
  command.add_option("--hours", hours, "Hours of the working week (default 40: 8 h a day on five days)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            char* end = nullptr;
            const double h = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !(h >= 0.1 && h <= 168)) {
              return "'" + text + "' is not a number of hours from 0.1 to 168";
            }
            return {};
          },
          "", ""))
      ->type_name("HOURS");
}

}  // namespace hvcal::cli
