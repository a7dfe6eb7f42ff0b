// The subcommands of hvcal; each file adds one (or a family) to the application.
#pragma once

#include <CLI/CLI.hpp>

namespace hvcal::cli {

void AddCountCommand(CLI::App& app);
void AddDaysCommand(CLI::App& app);
void AddMonthCommand(CLI::App& app);
void AddYearCommand(CLI::App& app);
void AddMoveCommands(CLI::App& app);  // next, prev, adjust
void AddShiftCommand(CLI::App& app);
void AddPeriodCommand(CLI::App& app);
void AddIsCommand(CLI::App& app);
void AddHolidaysCommand(CLI::App& app);
void AddNormCommand(CLI::App& app);
void AddDbCommand(CLI::App& app);
void AddCatalogCommands(CLI::App& app);
void AddMarketCommands(CLI::App& app);  // markets, sessions, open
#if defined(HV_HAVE_SERVE) || defined(_WIN32)
void AddServeCommand(CLI::App& app);  // Linux; on Windows it answers that it is Linux's
#endif

}  // namespace hvcal::cli
