// Reading and writing a source directory (docs/holiday-source.md).
#pragma once

#include <string>
#include <vector>

#include "source_model.h"

namespace hvcal::db {

// Reads every region of every source directory. What cannot be read is added to
// `problems`; the rows that could be read are returned either way.
Source ReadSources(const std::vector<std::string>& dirs, Problems& problems);

// Writes each region of `source` as a directory inside `dir` (made when missing),
// each through a temporary directory renamed into place; other directories inside
// `dir` are left alone. Throws std::runtime_error on failure.
void WriteSource(const Source& source, const std::string& dir);

}  // namespace hvcal::db
