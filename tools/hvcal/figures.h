// Labelled figures, as a table ("working days    248"), JSON (snake_case names) or CSV
// (a header line and a line of values). Shared by count, period, shift and the moves.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_country.h"

namespace hvcal::cli {

struct Figure {
  std::string label;  // "working days"
  nlohmann::ordered_json value;
  std::string name = {};  // in JSON and CSV; "" is the label in snake_case
};
using Figures = std::vector<Figure>;

void PrintFigures(const Figures& figures, Format format);

// The counts of a period, both ends included: calendar days, working days, days off, the
// days off for holidays (holidays and transferred days off on days the week works; JSON
// "holidays") and whole weeks.
Figures CountFigures(const Country& country, hv_day first, hv_day last);
// The holidays of the period in all, on any day, worked or not. Answers put it after their
// older figures, so that CSV columns keep their places.
Figure HolidaysInAll(const Country& country, hv_day first, hv_day last);

}  // namespace hvcal::cli
