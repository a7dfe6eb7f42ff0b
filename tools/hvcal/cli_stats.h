// Printing the period statistics, shared by hvcal count and hvcal period.
#pragma once

#include <nlohmann/json.hpp>

#include "cli_common.h"

namespace hvcal::cli {

// The counts of res; in calendar mode also ExceptionIS and the exception list. `extra`
// holds fields of the command's own, printed after the counts (a Boolean as yes/no in a
// table, 1/0 in CSV). CSV is one header line and one line of values, without the list.
void PrintStatistics(const ResultCalc& res, bool calendar, Format format,
                     const nlohmann::ordered_json& extra = nlohmann::ordered_json::object());

}  // namespace hvcal::cli
