// The subcommands of hvcal; each file adds one to the application.
#pragma once

#include <CLI/CLI.hpp>

namespace hvcal::cli {

void AddCountCommand(CLI::App& app);
void AddDaysCommand(CLI::App& app);
void AddMonthCommand(CLI::App& app);
void AddDbCommand(CLI::App& app);
void AddCatalogCommands(CLI::App& app);

}  // namespace hvcal::cli
