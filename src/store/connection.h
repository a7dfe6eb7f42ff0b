// The connection to the holiday database: an SQLite file, encrypted in SQLCipher's format
// (3 or 4) when it has a password, always opened read-only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "store/result_set.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hv::store {

class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The file and its key, exactly as given (UTF-8); they take effect at the next Open.
  void SetDataSource(std::string path, std::string password);
  // Run SQLite's quick integrity check at every open: a damaged index can answer a query
  // with fewer rows and no error, which only the check finds.
  void SetCheckOnOpen(bool check) { checkOnOpen_ = check; }
  // Opens the file, keyed with the password when it is encrypted (a plain file opens
  // whatever the password). Throws HV_ERR_STORE naming the file, never the password.
  // Does nothing when already open.
  void Open();
  void Close();
  // SQLite's quick integrity check; HV_ERR_STORE naming the first fault it finds.
  void QuickCheck();
  bool Connected() const { return db_ != nullptr; }
  const std::string& DataSource() const { return path_; }

  // A prepared statement for a query text, kept for the life of the connection.
  sqlite3_stmt* Prepare(const std::string& sql);

  // The rows of a query text with '?' parameters bound by position. Throws HV_ERR_STORE,
  // also for an error in the middle of the rows.
  std::shared_ptr<const ResultSet> Run(sqlite3_stmt* stmt,
                                       const std::vector<QueryParam>& params);

  // The rows of a query text with '?' parameters, prepared once for the connection's life
  // (opening it first when needed). Throws HV_ERR_STORE.
  std::shared_ptr<const ResultSet> Query(const std::string& sql,
                                         const std::vector<QueryParam>& params = {}) {
    return Run(Prepare(sql), params);
  }

  // Grows whenever the connection closes, which finalizes its statements: a statement
  // from Prepare is valid while the generation stays the same.
  uint64_t Generation() const { return generation_; }

 private:
  std::string path_;
  std::string password_;
  bool checkOnOpen_ = false;
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
  std::map<sqlite3_stmt*, std::shared_ptr<const std::vector<std::string>>> columnNames_;
  uint64_t generation_ = 0;
};

}  // namespace hv::store
