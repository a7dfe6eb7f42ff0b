// What the hvcal commands share: dates, formats, the database directory.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "hvcalendar/hvcalendar.hpp"

namespace hvcal::cli {

// A failure the user caused: printed as one line, exit status 1.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Format { Table, Json, Csv };

// "2024-03-01" or "2024-03-01T15:30[:45]"; throws UsageError naming `what`.
TDateTime ParseDate(const std::string& text, const std::string& what);
// "2024-03-01", with "T15:30" or "T15:30:45" when the value carries a time of day.
std::string FormatDate(TDateTime date);
// A calendar period must not end before the day it starts: throws UsageError.
void CheckPeriodOrder(TDateTime from, TDateTime to);

// Adds --format with the given choices; default table.
void AddFormatOption(CLI::App& command, Format& format, bool withCsv);

// Adds --db DIR. Resolved: --db, else HV_DB_DIR, else the installed data directory.
void AddDbOption(CLI::App& command, std::string& dbDir);
std::string ResolveDbDir(const std::string& option);

// The module object on the resolved database. The library's own display of a database
// that does not open is silenced: the first call that needs it reports the reason.
std::unique_ptr<Module> OpenDatabase(const std::string& dbOption);

}  // namespace hvcal::cli
