#include "sqlite_handle.h"

namespace hvcal::db {

Connection::Connection(const std::string& file, int flags, const std::string& password,
                       Cipher cipher) {
  if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw SqliteError(file + ": cannot be opened: " + why);
  }
  // The engine keys in SQLCipher 3's format unless told otherwise before the key.
  if (!password.empty() && cipher == Cipher::SqlCipher4 &&
      sqlite3mc_config_cipher(db_, "sqlcipher", "legacy", 4) != 4) {
    sqlite3_close(db_);
    throw SqliteError(file + ": cannot be set to SQLCipher 4's format");
  }
  if (!password.empty() &&
      sqlite3_key(db_, password.data(), static_cast<int>(password.size())) != SQLITE_OK) {
    sqlite3_close(db_);
    throw SqliteError(file + ": cannot be keyed");
  }
}

Connection::~Connection() { sqlite3_close_v2(db_); }

void Connection::Exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
}

void Connection::Fail(const std::string& doing) const {
  throw SqliteError(doing + ": " + sqlite3_errmsg(db_));
}

void Connection::Close() {
  if (sqlite3_close(db_) != SQLITE_OK) Fail("closing the database");
  db_ = nullptr;
}

Statement::Statement(Connection& connection, const char* sql) : connection_(connection) {
  if (sqlite3_prepare_v2(connection.get(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
    connection.Fail(sql);
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::Text(int index, const std::string& value) {
  sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}
void Statement::Int(int index, int value) { sqlite3_bind_int(stmt_, index, value); }
void Statement::Int64(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
void Statement::Real(int index, double value) { sqlite3_bind_double(stmt_, index, value); }
void Statement::Null(int index) { sqlite3_bind_null(stmt_, index); }

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  connection_.Fail(sqlite3_sql(stmt_));
}

void Statement::Run() {
  while (Step()) {
  }
  sqlite3_reset(stmt_);
}

bool Readable(Connection& c) {
  return sqlite3_exec(c.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                      nullptr) == SQLITE_OK;
}

std::unique_ptr<Connection> OpenForReading(const std::string& file, const std::string& password) {
  auto c = std::make_unique<Connection>(file, SQLITE_OPEN_READONLY, "");
  if (Readable(*c)) return c;
  if (password.empty()) return nullptr;
  for (Cipher cipher : {Cipher::SqlCipher3, Cipher::SqlCipher4}) {
    c = std::make_unique<Connection>(file, SQLITE_OPEN_READONLY, password, cipher);
    if (Readable(*c)) return c;
  }
  return nullptr;
}

}  // namespace hvcal::db
