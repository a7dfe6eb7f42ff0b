// The connection to the holiday database: an SQLite file, encrypted with SQLCipher when
// it has a password, always opened read-only.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/result_set.h"

namespace hv::store {

class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Replaces the connection text; takes effect at the next Open.
  void SetConnectionString(std::u16string text);
  // Opens "Data Source" keyed with "Jet OLEDB:Database Password" (a plain file opens
  // whatever the password). Throws HV_ERR_STORE naming the data source, never the
  // password. Does nothing when already open.
  void Open();
  void Close();
  bool Connected() const { return db_ != nullptr; }
  // The data source of the connection text, as UTF-8.
  std::string DataSource() const;

  // A prepared statement for a query text, kept for the life of the connection.
  sqlite3_stmt* Prepare(const std::string& sql);

  // The rows of a query text with '?' parameters bound by position. The file is opened
  // read-only and its shared lock held while connected, so it cannot change under us:
  // results are kept and a repeated query costs a lookup. Throws HV_ERR_STORE.
  std::shared_ptr<const ResultSet> Run(sqlite3_stmt* stmt,
                                       const std::vector<QueryParam>& params);

  // Grows whenever the connection closes, which finalizes its statements: a statement
  // from Prepare is valid while the generation stays the same.
  uint64_t Generation() const { return generation_; }

 private:
  std::shared_ptr<const ResultSet> Execute(sqlite3_stmt* stmt,
                                           const std::vector<QueryParam>& params);

  std::u16string connectionString_;
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
  std::unordered_map<std::string, std::shared_ptr<const ResultSet>> results_;
  // Hashes of queries run once and not yet kept, one slot per hash value modulo the size.
  std::vector<size_t> askedOnce_ = std::vector<size_t>(32768, 0);
  std::map<sqlite3_stmt*, std::shared_ptr<const std::vector<std::string>>> columnNames_;
  uint64_t generation_ = 0;
};

}  // namespace hv::store
