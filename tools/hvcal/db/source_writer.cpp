#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "csv.h"
#include "day_math.h"
#include "source_io.h"
#include "source_validate.h"

namespace hvcal::db {
namespace fs = std::filesystem;
namespace {

void WriteFile(const fs::path& path, const std::vector<std::vector<std::string>>& rows) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& row : rows) out << CsvLine(row);
  out.close();
  if (!out) throw std::runtime_error(path.string() + ": cannot be written");
}

void WriteRegion(const Region& region, const fs::path& dir) {
  const CountryRow& c = region.country;
  std::string firstDay = c.firstDay >= 1 && c.firstDay <= 7 ? kWeekDays[c.firstDay - 1] : "";
  WriteFile(dir / "country.csv", {{"key", "parent", "name", "first_day", "week"},
                                  {c.key, c.parent, c.name, firstDay, c.week}});
  if (!region.holidays.empty()) {
    std::vector<std::vector<std::string>> rows{{"id", "day", "month", "from", "to", "type", "name"}};
    for (const auto& h : region.holidays) {
      rows.push_back({h.id, std::to_string(h.day), std::to_string(h.month),
                      std::to_string(h.from), std::to_string(h.to), h.type, h.name});
    }
    WriteFile(dir / "holidays.csv", rows);
  }
  if (!region.exceptions.empty()) {
    std::vector<std::vector<std::string>> rows{{"id", "date", "kind", "name"}};
    for (const auto& e : region.exceptions) {
      rows.push_back({e.id, FormatDateTime(e.date), e.work ? "work" : "off", e.name});
    }
    WriteFile(dir / "exceptions.csv", rows);
  }
  if (!region.shortDays.empty()) {
    std::vector<std::vector<std::string>> rows{{"id", "date", "kind", "hours", "fraction", "name"}};
    for (const auto& s : region.shortDays) {
      rows.push_back({s.id, FormatDateTime(s.date), s.partDay ? kPartDay : kShortened,
                      s.partDay ? "" : FormatDecimal(s.hours),
                      s.partDay ? FormatDecimal(s.fraction) : "", s.name});
    }
    WriteFile(dir / "short_days.csv", rows);
  }
  if (region.hasCoverage) {
    const CoverageRow& v = region.coverage;
    WriteFile(dir / "coverage.csv",
              {{"first", "last", "provisional_from"},
               {std::to_string(v.first), std::to_string(v.last),
                v.provisionalFrom ? std::to_string(v.provisionalFrom) : ""}});
  }
  if (!region.names.empty()) {
    std::vector<std::vector<std::string>> rows{{"name", "lang", "text"}};
    for (const auto& n : region.names) rows.push_back({n.name, n.lang, n.text});
    WriteFile(dir / "names.csv", rows);
  }
}

// A fresh empty directory beside the final one.
fs::path MakeTempDir(const fs::path& parent, const std::string& stem) {
  std::string pattern = (parent / ("." + stem + ".XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    throw std::runtime_error(parent.string() + ": cannot make a temporary directory");
  }
  return pattern;
}

void ReplaceRegion(const Region& region, const fs::path& dir) {
  // The key names a directory: it must not lead anywhere else.
  if (!IsCountryKey(region.key)) throw std::runtime_error("'" + region.key + "' is not a country key");
  fs::path final = dir / region.key;
  fs::path fresh = MakeTempDir(dir, region.key + ".new");
  try {
    WriteRegion(region, fresh);
    fs::permissions(fresh, fs::perms::owner_all | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec);
    if (!fs::exists(final)) {
      fs::rename(fresh, final);
      return;
    }
    // The old directory moves aside first, so one of the two stands at every moment.
    fs::path old = MakeTempDir(dir, region.key + ".old");
    fs::rename(final, old);
    try {
      fs::rename(fresh, final);
    } catch (...) {
      fs::rename(old, final);
      throw;
    }
    fs::remove_all(old);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(fresh, ignored);
    throw;
  }
}

}  // namespace

void WriteSource(const Source& source, const std::string& dirText) {
  fs::path dir(dirText);
  try {
    fs::create_directories(dir);
    for (const auto& region : source.regions) ReplaceRegion(region, dir);
  } catch (const fs::filesystem_error& e) {
    throw std::runtime_error(e.what());
  }
}

}  // namespace hvcal::db
