// The year as a wall calendar on one A4 page: the twelve months in large print, the norms
// of hours for 40, 36 and 24-hour weeks by month, quarter, half-year and year, and the
// holidays and transfers with their names; every label in the language asked for.
#pragma once

#include <string>

#include "cli_country.h"

namespace hvcal::cli {

enum class Orientation { Portrait, Landscape };

std::string YearHtml(const Country& country, int year, Orientation orientation);

}  // namespace hvcal::cli
