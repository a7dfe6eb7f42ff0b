// The subcommands of hvcal db.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "problems.h"

namespace hvcal::db {

void AddBuildCommand(CLI::App& db);
void AddCheckCommand(CLI::App& db);
void AddDiffCommand(CLI::App& db);
#ifdef HV_HAVE_DB_PUSH
void AddPushCommand(CLI::App& db);
#endif
void AddImportXmlCalendarCommand(CLI::App& import);
void AddImportIcsCommand(CLI::App& import);

// hvcal's exit status for bad data, a bad source, database or store.
inline constexpr int kBadDataStatus = 3;

// The callback of a db command (hvcal's main prints a failure as one line and ends with
// status 2 for a usage error, kBadDataStatus for any other).
std::function<void()> DataCommand(std::function<void()> run);

// Prints every problem on standard error and fails the command with `outcome` when there
// are any.
void FailOnProblems(const Problems& problems, const std::string& outcome);

// A usage error unless `key` is a country key (or root, when `rootToo`); `option` names it.
void CheckKeyArgument(const std::string& option, const std::string& key, bool rootToo);

}  // namespace hvcal::db
