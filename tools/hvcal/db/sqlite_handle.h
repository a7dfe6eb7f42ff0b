// Small RAII owners of SQLite connections and statements.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace hvcal::db {

class SqliteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Connection {
 public:
  // Opens `file` with the flags given; a non-empty `password` keys it (SQLCipher).
  Connection(const std::string& file, int flags, const std::string& password);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* get() const { return db_; }
  void Exec(const char* sql);
  [[noreturn]] void Fail(const std::string& doing) const;
  void Close();  // throws when the file cannot be finished

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(Connection& connection, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return stmt_; }
  void Text(int index, const std::string& value);
  void Int(int index, int value);
  void Real(int index, double value);
  void Null(int index);
  bool Step();  // true while a row stands
  void Run();   // steps once to the end, then resets for the next binding

 private:
  Connection& connection_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace hvcal::db
