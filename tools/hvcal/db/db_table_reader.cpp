#include "db_table_reader.h"

#include <cctype>
#include <map>
#include <memory>
#include <vector>

#include "utf8.h"

namespace hvcal::db {
namespace {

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

}  // namespace

std::string RowReader::Text(int col, const char* name, bool nullable) {
  int type = sqlite3_column_type(stmt_, col);
  if (type == SQLITE_NULL && nullable) return "";
  if (type != SQLITE_TEXT) return Wrong(name, "text"), "";
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  std::string text(p, sqlite3_column_bytes(stmt_, col));
  // The library hands every text to its hosts as UTF-16.
  if (!IsUtf8(text)) return Report(std::string(name) + " is not UTF-8"), "";
  return text;
}

int RowReader::Int(int col, const char* name) {
  if (sqlite3_column_type(stmt_, col) != SQLITE_INTEGER) return Wrong(name, "an integer"), 0;
  sqlite3_int64 v = sqlite3_column_int64(stmt_, col);
  if (v < -1000000 || v > 1000000) return Wrong(name, "a small integer"), 0;
  return static_cast<int>(v);
}

int64_t RowReader::Int64(int col, const char* name) {
  if (sqlite3_column_type(stmt_, col) != SQLITE_INTEGER) return Wrong(name, "an integer"), 0;
  return sqlite3_column_int64(stmt_, col);
}

double RowReader::Real(int col, const char* name) {
  int type = sqlite3_column_type(stmt_, col);
  if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return Wrong(name, "a number"), 0;
  return sqlite3_column_double(stmt_, col);
}

void RowReader::Report(std::string what) {
  problems_.push_back({at_, std::move(what)});
  ok_ = false;
}

void RowReader::Wrong(const char* name, const char* kind) {
  Report(std::string(name) + " is not " + kind);
}

bool TableReader::Read(const char* table, const char* sql, const RowFn& row, bool kinds) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(c_.get(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
    CannotRead(table);
    sqlite3_finalize(stmt);
    return false;
  }
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(stmt, sqlite3_finalize);
  if (kinds) CheckKinds(table, stmt);
  int n = 0;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    RowReader r(stmt, file_ + ": table " + table + " row " + std::to_string(++n), problems_);
    row(r);
  }
  if (rc != SQLITE_DONE) {
    CannotRead(table);
    return false;
  }
  return true;
}

bool TableReader::HasTable(const char* name) const {
  Statement exists(c_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  exists.Text(1, name);
  return exists.Step();
}

void TableReader::CheckKinds(const char* table, sqlite3_stmt* stmt) {
  for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
    const char* declared = sqlite3_column_decltype(stmt, i);
    if (const char* kind = KindMismatch(sqlite3_column_name(stmt, i), declared)) {
      problems_.push_back({file_ + ": table " + table,
                           std::string("column ") + sqlite3_column_name(stmt, i) + " is " +
                               (declared && *declared ? "declared " + std::string(declared)
                                                      : std::string("untyped")) +
                               ", where the library reads " + kind});
    }
  }
}

void TableReader::CannotRead(const char* table) {
  problems_.push_back({file_ + ": table " + table,
                       std::string("cannot be read: ") + sqlite3_errmsg(c_.get())});
}

}  // namespace hvcal::db
