// A table of a holiday database read row by row: each value checked for the kind its
// column must hold, each problem placed as "FILE: table TABLE row N".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "problems.h"
#include "sqlite_handle.h"

namespace hvcal::db {

// The values of one result row, each checked for the kind its column must hold.
class RowReader {
 public:
  RowReader(sqlite3_stmt* stmt, std::string at, Problems& problems)
      : stmt_(stmt), at_(std::move(at)), problems_(problems) {}

  const std::string& at() const { return at_; }
  bool ok() const { return ok_; }
  bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

  // "" for a null, when `nullable`.
  std::string Text(int col, const char* name, bool nullable = true);
  int Int(int col, const char* name);
  int64_t Int64(int col, const char* name);
  double Real(int col, const char* name);
  void Report(std::string what);

 private:
  void Wrong(const char* name, const char* kind);

  sqlite3_stmt* stmt_;
  std::string at_;
  Problems& problems_;
  bool ok_ = true;
};

class TableReader {
 public:
  using RowFn = std::function<void(RowReader&)>;

  TableReader(Connection& c, std::string file, Problems& problems)
      : c_(c), file_(std::move(file)), problems_(problems) {}

  Connection& connection() const { return c_; }

  // Runs `sql` over `table`, handing each row to `row`. False when the table cannot be
  // read to its end. The declared type of each column is checked too, unless `kinds` is
  // false (a view, whose tables are checked themselves).
  bool Read(const char* table, const char* sql, const RowFn& row, bool kinds = true);
  bool HasTable(const char* name) const;

 private:
  void CheckKinds(const char* table, sqlite3_stmt* stmt);
  void CannotRead(const char* table);

  Connection& c_;
  std::string file_;
  Problems& problems_;
};

}  // namespace hvcal::db
