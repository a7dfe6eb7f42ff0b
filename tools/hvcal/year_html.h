// A printable one-page year calendar: the twelve months, the norms of hours for 40, 36
// and 24-hour weeks by month, quarter, half-year and year, and the holidays with names.
#pragma once

#include <string>

#include "cli_country.h"

namespace hvcal::cli {

std::string YearHtml(const Country& country, int year);

}  // namespace hvcal::cli
