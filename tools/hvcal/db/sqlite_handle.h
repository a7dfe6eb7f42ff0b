// Small RAII owners of SQLite connections and statements.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace hvcal::db {

// The format of an encrypted file: SQLCipher 3's, which SQLCipher 3 and every later reader
// open (the default), or SQLCipher 4's.
enum class Cipher { SqlCipher3, SqlCipher4 };

class SqliteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Connection {
 public:
  // Opens `file` with the flags given; a non-empty `password` keys it, in `cipher`'s format.
  Connection(const std::string& file, int flags, const std::string& password,
             Cipher cipher = Cipher::SqlCipher3);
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
  void Int64(int index, int64_t value);
  void Real(int index, double value);
  void Null(int index);
  bool Step();  // true while a row stands
  void Run();   // steps once to the end, then resets for the next binding

 private:
  Connection& connection_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Whether the schema of the open file can be read: false for a file that is no database,
// or one encrypted under another key or format.
bool Readable(Connection& c);

// Opens `file` read-only as the library opens it: plain whatever the password, else keyed
// with `password` in SQLCipher 3's format, else in SQLCipher 4's. Null when none of them
// reads.
std::unique_ptr<Connection> OpenForReading(const std::string& file, const std::string& password);

}  // namespace hvcal::db
