// A database comparison as a table for reading and as JSON for programs.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

#include "db_diff.h"

namespace hvcal::db {

// Grouped by key: the key's changed fields, then one line per changed day (date, weekday,
// old kind -> new kind, its name); a day whose kind stayed and whose names changed gets a
// line per language. Nothing at all when the databases agree.
void PrintDiffTable(std::ostream& out, const DbDiff& diff);

// {"old": FILE, "new": FILE, "keys": [{"key", "change": "added"|"removed"|"changed",
//   "old": {...}|null, "new": {...}|null, "fields": [...], "days": [{"date", "weekday",
//   "old": {"kind", "working", "shortened", "hours_cut", "part_day", "name"}, "new": {...},
//   "names": {LANG: {"old", "new"}}}]}]}
nlohmann::ordered_json DiffJson(const DbDiff& diff, const DiffRequest& request);

}  // namespace hvcal::db
