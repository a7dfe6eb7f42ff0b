#include <errno.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "csv.h"
#include "day_math.h"
#include "source_io.h"
#include "source_validate.h"
#include "temp_lock.h"

namespace hvcal::db {
namespace fs = std::filesystem;
namespace {

// Writes `path`; a failure names `shown`, the place the file is meant for.
void WriteCsv(const fs::path& path, const fs::path& shown,
              const std::vector<std::vector<std::string>>& rows) {
  errno = 0;
  std::ofstream out(path, std::ios::binary);
  for (const auto& row : rows) out << CsvLine(row);
  out.close();
  if (!out) {
    throw std::runtime_error(shown.string() + ": cannot be written" +
                             (errno ? std::string(": ") + std::strerror(errno) : ""));
  }
}

// Writes the region's files into `dir`; failures name them as in `shownDir`.
void WriteRegion(const Region& region, const fs::path& dir, const fs::path& shownDir) {
  auto WriteFile = [&](const fs::path& path, const std::vector<std::vector<std::string>>& rows) {
    WriteCsv(path, shownDir / path.filename(), rows);
  };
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
      rows.push_back({e.id, FormatDateTime(e.date), e.paid ? kPaidNonWorking : e.work ? "work" : "off",
                      e.name});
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
  if (!region.layerBase.empty()) WriteFile(dir / "layer.csv", {{"base"}, {region.layerBase}});
  if (!region.weeks.empty()) {
    std::vector<std::vector<std::string>> rows{{"from", "to", "week"}};
    for (const WeekRow& w : region.weeks) rows.push_back({FormatDateTime(w.from), FormatDateTime(w.to), w.week});
    WriteFile(dir / "weeks.csv", rows);
  }
  if (!region.names.empty()) {
    std::vector<std::vector<std::string>> rows{{"name", "lang", "text"}};
    for (const auto& n : region.names) rows.push_back({n.name, n.lang, n.text});
    WriteFile(dir / "names.csv", rows);
  }
}

// A temporary directory beside a region's final one: ".KEY.new.XXXXXX" for the rows being
// written, ".KEY.old.XXXXXX" for the old directory while it is moved aside. Each is locked
// (temp_lock.h) while this process works on it.
struct TempDir {
  fs::path path;
  TempLock lock;
};

constexpr const char* kFreshTag = ".new.";
constexpr const char* kOldTag = ".old.";

// A fresh empty directory beside the final one, locked.
TempDir MakeTempDir(const fs::path& parent, const std::string& stem) {
  for (int attempt = 0; attempt <= 100; ++attempt) {
    std::string pattern = (parent / ("." + stem + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
      throw std::runtime_error(parent.string() + ": cannot make a temporary directory: " +
                               std::strerror(errno));
    }
    TempDir made{pattern, {}};
    // Busy: another run's sweep took it in the moment before it was locked, and removes it.
    if (made.lock.Take(pattern) != TempLock::kBusy) return made;
  }
  throw std::runtime_error(parent.string() + ": cannot make a temporary directory");
}

// The region key of a temporary's name, "" for a name that is none.
std::string KeyOfTemporary(const std::string& name, const char* tag) {
  std::string::size_type at = name.rfind(tag);
  if (name.empty() || name[0] != '.' || at == std::string::npos) return "";
  std::string key = name.substr(1, at - 1);
  return IsCountryKey(key) && IsTempName(name, "." + key + tag) ? key : "";
}

// What an import ended by SIGKILL or a crash left in `dir`: its fresh directories go; an
// old directory goes too unless it is the only copy of its region left (the import ended
// between moving it aside and moving the new one in): then it is put back.
void ClearStaleTemporaries(const fs::path& dir) {
  auto ours = [](const std::string& name) {
    return !KeyOfTemporary(name, kFreshTag).empty() || !KeyOfTemporary(name, kOldTag).empty();
  };
  ForEachStaleTemporary(dir.string(), true, ours, [&](const std::string& text) {
    fs::path path(text);
    std::string key = KeyOfTemporary(path.filename().string(), kOldTag);
    std::error_code ignored;
    if (!key.empty() && !fs::exists(fs::symlink_status(dir / key))) {
      fs::rename(path, dir / key, ignored);
    } else {
      fs::remove_all(path, ignored);
    }
  });
}

void ReplaceRegion(const Region& region, const fs::path& dir) {
  // The key names a directory: it must not lead anywhere else.
  if (!IsCountryKey(region.key)) throw std::runtime_error("'" + region.key + "' is not a country key");
  fs::path final = dir / region.key;
  TempDir fresh = MakeTempDir(dir, region.key + kFreshTag);
  try {
    WriteRegion(region, fresh.path, final);
    fs::permissions(fresh.path, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    if (!fs::exists(final)) {
      fs::rename(fresh.path, final);
      return;
    }
    // The old directory moves aside first, so one of the two stands at every moment. It
    // is locked before it moves, so that no other run takes it for stale meanwhile.
    TempLock oldLock;
    if (oldLock.Take(final.string()) == TempLock::kBusy) {
      throw std::runtime_error(final.string() + ": another import is writing it");
    }
    TempDir old = MakeTempDir(dir, region.key + kOldTag);
    fs::rename(final, old.path);
    try {
      fs::rename(fresh.path, final);
    } catch (...) {
      fs::rename(old.path, final);
      throw;
    }
    fs::remove_all(old.path);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(fresh.path, ignored);
    throw;
  }
}

}  // namespace

void WriteSource(const Source& source, const std::string& dirText) {
  fs::path dir(dirText);
  try {
    fs::create_directories(dir);
    ClearStaleTemporaries(dir);
    for (const auto& region : source.regions) ReplaceRegion(region, dir);
  } catch (const fs::filesystem_error& e) {
    throw std::runtime_error(e.what());
  }
}

}  // namespace hvcal::db
