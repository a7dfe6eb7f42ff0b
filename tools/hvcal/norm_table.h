// The working-time norms of a year as a production calendar prints them: each month, each
// quarter, each half-year and the year. Shared by hvcal norm and the HTML year calendar.
#pragma once

#include <string>
#include <vector>

#include "cli_country.h"

namespace hvcal::cli {

struct NormRow {
  std::string period;  // "January", "Q1", "H1", "Year"
  hvcalendar::Counts counts;
  hvcalendar::Norm norm;
};

std::vector<NormRow> YearNorms(const hvcalendar::Calendar& cal, int year, double weekHours);
// "1979", "1780.6": hours with at most one decimal.
std::string HoursText(double hours);
// --hours: a week of more than 0 and at most 168 hours.
void AddHoursOption(CLI::App& command, double& hours);

}  // namespace hvcal::cli
