// What the database tool tests share: scratch directories and queries as text tables.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hvtest {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hvdb.XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

using Rows = std::vector<std::vector<std::string>>;

// Every row of `sql`, each value as text ("NULL" for null); an empty result on failure
// with the error in `error`.
inline Rows Query(sqlite3* db, const std::string& sql, std::string* error = nullptr) {
  Rows rows;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    if (error) *error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rows;
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      row.push_back(text ? text : "NULL");
    }
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE && error) *error = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  return rows;
}

// An open database, closed at the end of the scope; keyed when `password` is given.
class OpenDb {
 public:
  explicit OpenDb(const std::string& file, const std::string& password = "") {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (!password.empty()) sqlite3_key(db_, password.data(), static_cast<int>(password.size()));
  }
  ~OpenDb() { sqlite3_close(db_); }
  OpenDb(const OpenDb&) = delete;
  OpenDb& operator=(const OpenDb&) = delete;
  sqlite3* get() const { return db_; }
  Rows operator()(const std::string& sql, std::string* error = nullptr) const {
    return Query(db_, sql, error);
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace hvtest
