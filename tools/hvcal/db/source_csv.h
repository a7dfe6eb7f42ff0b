// Reading the CSV files of one source directory, shared by the readers of its parts.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "source_model.h"

namespace hvcal::db {

using Fields = std::vector<std::string>;  // in the order of the columns asked for

// Reads one CSV file of a region; calls `row` with each record's fields in the order of
// `columns`. A missing file has no rows.
void ReadFile(const std::filesystem::path& path, const std::vector<std::string>& columns,
              Problems& problems, const std::function<void(const std::string&, Fields)>& row);
// The same, with columns a file may leave out: their fields come after the required ones'
// and are empty where the file has no such column.
void ReadFile(const std::filesystem::path& path, const std::vector<std::string>& required,
              const std::vector<std::string>& optional, Problems& problems,
              const std::function<void(const std::string&, Fields)>& row);

// A market's market.csv, sessions.csv and session_days.csv (docs/holiday-source.md).
void ReadMarketFiles(const std::filesystem::path& dir, Region& region, Problems& problems);

}  // namespace hvcal::db
