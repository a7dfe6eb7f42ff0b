// The subcommands of hvcal db.
#pragma once

#include <CLI/CLI.hpp>

#include "problems.h"

namespace hvcal::db {

void AddBuildCommand(CLI::App& db);
void AddCheckCommand(CLI::App& db);
void AddImportXmlCalendarCommand(CLI::App& import);
void AddImportIcsCommand(CLI::App& import);

// Prints every problem on standard error and fails the command (exit status 3) with
// `outcome` when there are any.
void FailOnProblems(const Problems& problems, const std::string& outcome);

}  // namespace hvcal::db
