// A month as a grid, like cal: working days, days off, holidays, transfers and shortened
// days told apart by colour, or by a mark after the day without colour.
#pragma once

#include <string>
#include <vector>

#include "cli_country.h"

namespace hvcal::cli {

struct GridLine {
  std::string text;
  size_t width;  // on screen, without the colour codes
};

// The title, the weekday header and the weeks of `month`, every line kGridWidth wide.
constexpr size_t kGridWidth = 28;
std::vector<GridLine> MonthGrid(const hvcalendar::DayList& monthDays, int year, int month,
                                int firstDayOfWeek, bool colour);
// What the colours or marks mean, a line each.
std::vector<std::string> GridLegend(bool colour);
// The days of the list that are not plain days of the week: date, what, name.
void PrintSpecialLines(const Country& country, const hvcalendar::DayList& days);

}  // namespace hvcal::cli
