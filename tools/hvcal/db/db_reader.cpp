// Opening a holiday database for reading, its checks as a file, then its tables in order.
#include <memory>

#include "db_io.h"
#include "db_read_phases.h"
#include "sqlite_handle.h"

namespace hvcal::db {
namespace {

std::string JournalMode(Connection& c) {
  Statement mode(c, "PRAGMA journal_mode");
  if (!mode.Step()) return "";
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
  return text ? text : "";
}

// SQLite's quick integrity check: a damaged index can answer a query with fewer rows and no
// error, so that a reading alone would find nothing wrong. "" when sound.
std::string Damage(Connection& c) {
  Statement check(c, "PRAGMA quick_check");
  if (!check.Step()) return "the integrity check cannot run";
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  std::string verdict = text ? text : "";
  if (verdict == "ok") return "";
  if (verdict.rfind("*** in database main ***\n", 0) == 0) verdict.erase(0, 25);
  if (const size_t end = verdict.find('\n'); end != std::string::npos) {
    verdict = verdict.substr(0, end) + " (and more)";
  }
  return verdict;
}

// The database open for reading; null, with the problem reported, when it cannot be read.
std::unique_ptr<Connection> Open(const std::string& file, const std::string& password,
                                 Problems& problems) {
  std::unique_ptr<Connection> c = OpenForReading(file, password);
  if (c) return c;
  problems.push_back({file, password.empty()
                                ? "is not a database, or is encrypted and needs its password"
                                : "is not a database, or the password is wrong"});
  return nullptr;
}

// What is wrong with the file as a whole; the tables are read all the same.
void CheckFile(Connection& c, const std::string& file, Problems& problems) {
  if (JournalMode(c) == "wal") {
    // The library reads a database read-only, without the shared memory a WAL reader
    // needs: it fails where these tools would read on.
    problems.push_back({file, "is in WAL journal mode, which the library cannot read "
                              "(PRAGMA journal_mode=DELETE turns it back)"});
  }
  std::string damage;
  try {
    damage = Damage(c);
  } catch (const std::exception& e) {
    damage = e.what();
  }
  if (!damage.empty()) problems.push_back({file, "is damaged: " + damage});
}

Source ReadTables(Connection& c, const std::string& file, Problems& problems) {
  TableReader t(c, file, problems);
  ReadRegions regions;
  ReadCountries(t, regions);
  bool allRows = ReadHolidays(t, regions);
  allRows &= ReadExceptions(t, regions);
  // Databases built before short days and coverage were kept lack both tables.
  if (t.HasTable("HD_ShortDays")) allRows &= ReadShortDays(t, regions);
  if (t.HasTable("HD_Coverage")) ReadCoverage(t, regions);
  if (t.HasTable("HD_PaidDays")) allRows &= ReadPaidDays(t, regions);
  if (t.HasTable("HD_Layers")) ReadLayers(t, regions);
  if (t.HasTable("HD_Weeks")) ReadWeeks(t, regions);
  const std::string tzVersion = ReadMarketTables(t, regions);
  ReadNotes(t, regions, allRows);
  Source source = regions.Take();
  for (Region& region : source.regions) {
    if (region.hasTzOffsets) region.tzVersion = tzVersion;
  }
  return source;
}

}  // namespace

Source ReadDatabase(const std::string& file, const std::string& password, Problems& problems) {
  std::unique_ptr<Connection> c = Open(file, password, problems);
  if (!c) return {};
  CheckFile(*c, file, problems);
  return ReadTables(*c, file, problems);
}

}  // namespace hvcal::db
