#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "db_io.h"
#include "sqlite_handle.h"
#include "utf8.h"

namespace hvcal::db {
namespace {

// The values of one result row, each checked for the kind its column must hold.
class RowReader {
 public:
  RowReader(sqlite3_stmt* stmt, std::string at, Problems& problems)
      : stmt_(stmt), at_(std::move(at)), problems_(problems) {}

  const std::string& at() const { return at_; }
  sqlite3_stmt* stmt() const { return stmt_; }
  bool ok() const { return ok_; }

  std::string Text(int col, const char* name, bool nullable = true) {
    int type = sqlite3_column_type(stmt_, col);
    if (type == SQLITE_NULL && nullable) return "";
    if (type != SQLITE_TEXT) return Wrong(name, "text"), "";
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    std::string text(p, sqlite3_column_bytes(stmt_, col));
    // The library hands every text to its hosts as UTF-16.
    if (!IsUtf8(text)) return Report(std::string(name) + " is not UTF-8"), "";
    return text;
  }
  int Int(int col, const char* name) {
    if (sqlite3_column_type(stmt_, col) != SQLITE_INTEGER) return Wrong(name, "an integer"), 0;
    sqlite3_int64 v = sqlite3_column_int64(stmt_, col);
    if (v < -1000000 || v > 1000000) return Wrong(name, "a small integer"), 0;
    return static_cast<int>(v);
  }
  double Real(int col, const char* name) {
    int type = sqlite3_column_type(stmt_, col);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return Wrong(name, "a number"), 0;
    return sqlite3_column_double(stmt_, col);
  }
  void Report(std::string what) {
    problems_.push_back({at_, std::move(what)});
    ok_ = false;
  }

 private:
  void Wrong(const char* name, const char* kind) {
    Report(std::string(name) + " is not " + kind);
  }

  sqlite3_stmt* stmt_;
  std::string at_;
  Problems& problems_;
  bool ok_ = true;
};

// The kind the library asks of a column it reads, in its words, and the parts of a
// declared type that give it; null for a declared type that gives the kind.
const char* KindMismatch(const std::string& column, const char* declared) {
  struct Kind {
    const char* name;
    std::vector<const char*> parts;
  };
  static const Kind text{"text", {"CHAR", "TEXT", "CLOB"}}, integer{"integer", {"INT"}},
      boolean{"Boolean", {"INT", "BOOL"}},
      dateTime{"date-time", {"REAL", "DOUB", "FLOA", "DATE", "TIME"}};
  static const std::map<std::string, const Kind*> kinds = {
      {"Sguid", &text}, {"CountryName", &text}, {"CounrtyRefGuid", &text},
      {"CountryWorkDayShifr", &text}, {"guid", &text}, {"HolidaysCountry", &text},
      {"HolidaysType", &text}, {"ExceptCountry", &text}, {"ref_other", &text},
      {"Lang", &text}, {"Caption", &text}, {"CountryFirstDayInWeek", &integer},
      {"HolidaysDay", &integer}, {"HolidaysMonth", &integer}, {"HolidaysStartYear", &integer},
      {"HolidaysEndYear", &integer}, {"text_id", &integer}, {"ExceptTypeDay", &boolean},
      {"ExcepDay", &dateTime}};
  auto it = kinds.find(column);
  if (it == kinds.end()) return nullptr;
  std::string type = declared ? declared : "";
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* part : it->second->parts) {
    if (type.find(part) != std::string::npos) return nullptr;
  }
  return it->second->name;
}

class Reader {
  enum class Table { kHoliday, kException, kShortDay };
  struct RowPlace {
    Region* region;
    size_t index;
    Table table;
  };

 public:
  Reader(Connection& c, std::string file, Problems& problems)
      : c_(c), file_(std::move(file)), problems_(problems) {}

  Source Run() {
    Read("Country",
         "SELECT Sguid, CountryName, CounrtyRefGuid, CountryFirstDayInWeek,"
         " CountryWorkDayShifr FROM Country ORDER BY rowid",
         [&](RowReader& r) {
           CountryRow c;
           c.at = r.at();
           c.key = r.Text(0, "Sguid", false);
           c.name = r.Text(1, "CountryName");
           c.parent = r.Text(2, "CounrtyRefGuid");
           c.firstDay = r.Int(3, "CountryFirstDayInWeek");
           c.week = r.Text(4, "CountryWorkDayShifr");
           if (r.ok() && (c.firstDay < 1 || c.firstDay > 7)) {
             r.Report("CountryFirstDayInWeek " + std::to_string(c.firstDay) + " is not 1 to 7");
           }
           Region& region = NewRegion(c.key);
           region.hasCountry = true;
           region.country = std::move(c);
         });
    bool allRows = Read("HD_Holidays",
         "SELECT guid, HolidaysDay, HolidaysMonth, HolidaysCountry, HolidaysStartYear,"
         " HolidaysEndYear, HolidaysType FROM HD_Holidays ORDER BY rowid",
         [&](RowReader& r) {
           HolidayRow h;
           h.at = r.at();
           h.id = r.Text(0, "guid", false);
           h.day = r.Int(1, "HolidaysDay");
           h.month = r.Int(2, "HolidaysMonth");
           std::string country = r.Text(3, "HolidaysCountry", false);
           h.from = r.Int(4, "HolidaysStartYear");
           h.to = r.Int(5, "HolidaysEndYear");
           h.type = r.Text(6, "HolidaysType", false);
           if (!r.ok()) return Broken(h.id);
           Region& region = RegionOf(country);
           rows_[h.id] = {&region, region.holidays.size(), Table::kHoliday};
           region.holidays.push_back(std::move(h));
         });
    allRows &= Read("HD_ExceptionsDay",
         "SELECT guid, ExcepDay, ExceptTypeDay, ExceptCountry FROM HD_ExceptionsDay"
         " ORDER BY rowid",
         [&](RowReader& r) {
           ExceptionRow e;
           e.at = r.at();
           e.id = r.Text(0, "guid", false);
           e.date = r.Real(1, "ExcepDay");
           int kind = r.Int(2, "ExceptTypeDay");
           std::string country = r.Text(3, "ExceptCountry", false);
           if (r.ok() && kind != 0 && kind != 1) r.Report("ExceptTypeDay is not 0 or 1");
           if (!r.ok()) return Broken(e.id);
           e.work = kind == 1;
           Region& region = RegionOf(country);
           rows_[e.id] = {&region, region.exceptions.size(), Table::kException};
           region.exceptions.push_back(std::move(e));
         });
    // Databases built before short days and coverage were kept lack both tables.
    if (HasTable("HD_ShortDays")) allRows &= ReadShortDays();
    if (HasTable("HD_Coverage")) ReadCoverage();
    if (NotesAreAView()) {
      ReadNoteTexts(allRows);
    } else {
      ReadNotesTable(allRows);
    }
    Source source;
    for (auto& region : regions_) source.regions.push_back(std::move(*region));
    return source;
  }

 private:
  bool HasTable(const char* name) {
    Statement exists(c_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    exists.Text(1, name);
    return exists.Step();
  }

  bool ReadShortDays() {
    return Read("HD_ShortDays",
         "SELECT guid, ShortDay, ShortCountry, ShortKind, ShortHours, ShortFraction"
         " FROM HD_ShortDays ORDER BY rowid",
         [&](RowReader& r) {
           ShortDayRow d;
           d.at = r.at();
           d.id = r.Text(0, "guid", false);
           d.date = r.Real(1, "ShortDay");
           std::string country = r.Text(2, "ShortCountry", false);
           std::string kind = r.Text(3, "ShortKind", false);
           d.partDay = kind == kPartDay;
           if (r.ok() && kind != kShortened && !d.partDay) {
             r.Report("ShortKind '" + kind + "' is not shortened or part-day");
           }
           if (r.ok()) {
             // The measure of the kind must be there, within its bounds; the other is null.
             int given = d.partDay ? 5 : 4, other = d.partDay ? 4 : 5;
             double value = r.Real(given, d.partDay ? "ShortFraction" : "ShortHours");
             bool inRange = d.partDay ? value > 0 && value < 1 : value > 0 && value <= 24;
             if (r.ok() && !inRange) r.Report(std::string(d.partDay ? "ShortFraction" : "ShortHours") +
                                              " " + std::to_string(value) + " is out of range");
             if (r.ok() && sqlite3_column_type(r.stmt(), other) != SQLITE_NULL) {
               r.Report(std::string(d.partDay ? "ShortHours" : "ShortFraction") +
                        " is not null for a " + kind + " day");
             }
             (d.partDay ? d.fraction : d.hours) = value;
           }
           if (!r.ok()) return Broken(d.id);
           Region& region = RegionOf(country);
           rows_[d.id] = {&region, region.shortDays.size(), Table::kShortDay};
           region.shortDays.push_back(std::move(d));
         });
  }

  void ReadCoverage() {
    Read("HD_Coverage",
         "SELECT CoverCountry, CoverFirstYear, CoverLastYear, CoverProvisionalFrom"
         " FROM HD_Coverage ORDER BY rowid",
         [&](RowReader& r) {
           CoverageRow v;
           v.at = r.at();
           std::string country = r.Text(0, "CoverCountry", false);
           v.first = r.Int(1, "CoverFirstYear");
           v.last = r.Int(2, "CoverLastYear");
           if (sqlite3_column_type(r.stmt(), 3) != SQLITE_NULL) {
             v.provisionalFrom = r.Int(3, "CoverProvisionalFrom");
           }
           if (!r.ok()) return;
           Region& region = RegionOf(country);
           if (region.hasCoverage) return r.Report("a second coverage row for '" + country + "'");
           region.hasCoverage = true;
           region.coverage = v;
         });
  }

  // Databases built before descriptions were shared hold HD_HolidaysNotes as a table.
  bool NotesAreAView() {
    Statement type(c_, "SELECT type FROM sqlite_master WHERE name = 'HD_HolidaysNotes'"
                       " COLLATE NOCASE");
    return type.Step() && sqlite3_column_type(type.get(), 0) == SQLITE_TEXT &&
           std::string(reinterpret_cast<const char*>(sqlite3_column_text(type.get(), 0))) ==
               "view";
  }

  // One HD_HolidaysNotes row per described row and language.
  void ReadNotesTable(bool allRows) {
    Read("HD_HolidaysNotes",
         "SELECT ref_other, Lang, Caption FROM HD_HolidaysNotes ORDER BY rowid",
         [&](RowReader& r) {
           NameRow n;
           n.at = r.at();
           n.name = r.Text(0, "ref_other", false);
           n.lang = r.Text(1, "Lang");
           n.text = r.Text(2, "Caption");
           if (!r.ok()) return;
           RowPlace* row = DescribedRow(r, n.name, allRows);
           if (!row) return;
           // The row's guid is its name: the validator then sees every note as defined.
           NameOf(*row) = n.name;
           row->region->names.push_back(std::move(n));
         });
  }

  // Shared texts (HD_NoteTexts) and the rows that refer to them (HD_NoteRefs). Texts that
  // no row refers to are allowed: the view leaves them out.
  void ReadNoteTexts(bool allRows) {
    // The view fails on its own when a table or column behind it is missing.
    if (!Read("HD_HolidaysNotes", "SELECT ref_other, Lang, Caption FROM HD_HolidaysNotes LIMIT 0",
              [](RowReader&) {}, false)) {
      return;
    }
    std::map<int, std::vector<NameRow>> texts;
    std::set<int> brokenTexts;  // reported already; the rows that use them are not
    Read("HD_NoteTexts", "SELECT text_id, Lang, Caption FROM HD_NoteTexts ORDER BY rowid",
         [&](RowReader& r) {
           NameRow n;
           n.at = r.at();
           int id = r.Int(0, "text_id");
           n.lang = r.Text(1, "Lang", false);
           n.text = r.Text(2, "Caption");
           if (!r.ok()) {
             brokenTexts.insert(id);
             return;
           }
           n.name = "text " + std::to_string(id);
           texts[id].push_back(std::move(n));
         });
    // Each region takes in the texts its rows use, once.
    std::set<std::pair<Region*, int>> taken;
    Read("HD_NoteRefs", "SELECT ref_other, text_id FROM HD_NoteRefs ORDER BY rowid",
         [&](RowReader& r) {
           std::string ref = r.Text(0, "ref_other", false);
           int id = r.Int(1, "text_id");
           if (!r.ok() || brokenTexts.count(id)) return;
           auto text = texts.find(id);
           if (text == texts.end()) {
             r.Report("text_id " + std::to_string(id) + " names no HD_NoteTexts row");
             return;
           }
           RowPlace* row = DescribedRow(r, ref, allRows);
           if (!row) return;
           NameOf(*row) = text->second.front().name;
           if (!taken.insert({row->region, id}).second) return;
           for (const NameRow& n : text->second) row->region->names.push_back(n);
         });
  }

  // The row a description refers to; null, with the problem reported, when there is none.
  RowPlace* DescribedRow(RowReader& r, const std::string& ref, bool allRows) {
    auto it = rows_.find(ref);
    if (it != rows_.end()) return &it->second;
    // A row that could not be read has nothing to say about its notes.
    if (!broken_.count(ref) && allRows) {
      r.Report("ref_other '" + ref + "' names no holiday or exception row");
    }
    return nullptr;
  }

  std::string& NameOf(const RowPlace& row) {
    switch (row.table) {
      case Table::kHoliday: return row.region->holidays[row.index].name;
      case Table::kException: return row.region->exceptions[row.index].name;
      case Table::kShortDay: break;
    }
    return row.region->shortDays[row.index].name;
  }

  // A row with a bad value is reported and left out; its notes are not reported again.
  void Broken(const std::string& id) { broken_.insert(id); }

  // False when the table cannot be read to its end. The declared type of each column is
  // checked too, unless `kinds` is false (a view, whose tables are checked themselves).
  template <typename Fn>
  bool Read(const char* table, const char* sql, Fn&& row, bool kinds = true) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c_.get(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
      problems_.push_back({file_ + ": table " + table,
                           std::string("cannot be read: ") + sqlite3_errmsg(c_.get())});
      sqlite3_finalize(stmt);
      return false;
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(stmt, sqlite3_finalize);
    for (int i = 0; kinds && i < sqlite3_column_count(stmt); ++i) {
      const char* declared = sqlite3_column_decltype(stmt, i);
      if (const char* kind = KindMismatch(sqlite3_column_name(stmt, i), declared)) {
        problems_.push_back({file_ + ": table " + table,
                             std::string("column ") + sqlite3_column_name(stmt, i) + " is " +
                                 (declared && *declared ? "declared " + std::string(declared)
                                                        : std::string("untyped")) +
                                 ", where the library reads " + kind});
      }
    }
    int n = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      RowReader r(stmt, file_ + ": table " + table + " row " + std::to_string(++n), problems_);
      row(r);
    }
    if (rc != SQLITE_DONE) {
      problems_.push_back({file_ + ": table " + table,
                           std::string("cannot be read: ") + sqlite3_errmsg(c_.get())});
      return false;
    }
    return true;
  }

  Region& NewRegion(const std::string& key) {
    regions_.push_back(std::make_unique<Region>());
    regions_.back()->key = key;
    byKey_.emplace(key, regions_.back().get());  // the first row of a key keeps its rows
    return *regions_.back();
  }

  // Rows of a key without a country row gather in a region without one.
  Region& RegionOf(const std::string& key) {
    auto it = byKey_.find(key);
    return it != byKey_.end() ? *it->second : NewRegion(key);
  }

  Connection& c_;
  std::string file_;
  Problems& problems_;
  std::vector<std::unique_ptr<Region>> regions_;
  std::map<std::string, Region*> byKey_;
  std::map<std::string, RowPlace> rows_;
  std::set<std::string> broken_;
};

bool Readable(Connection& c) {
  return sqlite3_exec(c.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                      nullptr) == SQLITE_OK;
}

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

}  // namespace

Source ReadDatabase(const std::string& file, const std::string& password, Problems& problems) {
  // A plain file opens whatever the password, as the library opens it.
  auto c = std::make_unique<Connection>(file, SQLITE_OPEN_READONLY, "");
  if (!Readable(*c) && !password.empty()) {
    c = std::make_unique<Connection>(file, SQLITE_OPEN_READONLY, password);
  }
  if (!Readable(*c)) {
    problems.push_back({file, password.empty()
                                  ? "is not a database, or is encrypted and needs its password"
                                  : "is not a database, or the password is wrong"});
    return {};
  }
  if (JournalMode(*c) == "wal") {
    // The library reads a database read-only, without the shared memory a WAL reader
    // needs: it fails where these tools would read on.
    problems.push_back({file, "is in WAL journal mode, which the library cannot read "
                              "(PRAGMA journal_mode=DELETE turns it back)"});
  }
  std::string damage;
  try {
    damage = Damage(*c);
  } catch (const std::exception& e) {
    damage = e.what();
  }
  if (!damage.empty()) problems.push_back({file, "is damaged: " + damage});
  return Reader(*c, file, problems).Run();
}

}  // namespace hvcal::db
