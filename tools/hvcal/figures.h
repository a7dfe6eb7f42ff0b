// Labelled figures, as a table ("working days    248"), JSON (snake_case names) or CSV
// (a header line and a line of values). Shared by count, period, shift and the moves.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_common.h"

namespace hvcal::cli {

struct Figure {
  std::string label;  // "working days"; its JSON and CSV name is the same in snake_case
  nlohmann::ordered_json value;
};
using Figures = std::vector<Figure>;

void PrintFigures(const Figures& figures, Format format);

// The five counts of a period.
Figures CountFigures(const hvcalendar::Counts& c);

}  // namespace hvcal::cli
