// --color auto|always|never: whether the grids are coloured. auto colours a terminal
// unless NO_COLOR is set (and not empty) or TERM is dumb.
#pragma once

#include <CLI/CLI.hpp>

namespace hvcal::cli {

void AddColorOption(CLI::App& app);
bool UseColor();

}  // namespace hvcal::cli
