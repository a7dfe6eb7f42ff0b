// A month as a grid, like cal: working days, days off, holidays, transfers and shortened
// days told apart by colour, or by a mark after the day without colour; the ISO week of
// each row before it, and today marked.
#pragma once

#include <string>
#include <vector>

#include "cli_country.h"

namespace hvcal::cli {

struct GridLine {
  std::string text;
  size_t width;  // on screen, without the colour codes
};

// The title, the weekday header and the weeks of `month`, every line kGridWidth wide. Each
// row starts with its ISO week: that of the row's Thursday, which holds most of its days
// whatever the first day of the week. `today` is marked when it lies in the month.
constexpr size_t kGridWidth = 31;
std::vector<GridLine> MonthGrid(const hvcalendar::DayList& monthDays, int year, int month,
                                int firstDayOfWeek, bool colour, hv_day today);
// What the colours or marks mean, a line each.
std::vector<std::string> GridLegend(bool colour);
// The days of the list that are not plain days of the week: date, what, name.
void PrintSpecialLines(const Country& country, const hvcalendar::DayList& days);
// The ISO 8601 week of a day: 1 .. 53.
int IsoWeek(hv_day d);

}  // namespace hvcal::cli
