#include "store/connection.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

#include "base/error.h"
#include "base/file_path.h"
#include "base/quote.h"

namespace hv::store {
namespace {

// The formats of an encrypted file, tried in turn: SQLCipher 3's, which the tools write by
// default and older files have, then SQLCipher 4's.
constexpr int kSqlCipherVersions[] = {3, 4};

// Opens read-only and reads the schema: fails on a file that is no database, or one
// encrypted under another key or in another format (`key` in SQLCipher `version`'s).
int TryOpen(const std::string& path, const std::string* key, int version, sqlite3** out) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc == SQLITE_OK && key && sqlite3mc_config_cipher(db, "sqlcipher", "legacy", version) !=
                                    version) {
    rc = SQLITE_ERROR;
  }
  if (rc == SQLITE_OK && key) rc = sqlite3_key(db, key->data(), static_cast<int>(key->size()));
  // We never write, and the builder replaces files by renaming: one read transaction
  // holding the shared lock for the life of the connection keeps the page cache valid
  // between queries and spares every query a transaction of its own.
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(db,
                      "PRAGMA locking_mode=EXCLUSIVE; BEGIN; SELECT count(*) FROM sqlite_master",
                      nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    return rc;
  }
  *out = db;
  return SQLITE_OK;
}

// Whether the open database is in write-ahead-log mode. A read-only reader opens one only
// where it may create the log's shared-memory file beside it, so whether it opens would
// depend on the directory's rights: such a file is refused wherever it lies.
bool InWalMode(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  bool wal = false;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    const unsigned char* mode = sqlite3_column_text(stmt, 0);
    wal = mode && std::strcmp(reinterpret_cast<const char*>(mode), "wal") == 0;
  }
  sqlite3_finalize(stmt);
  return wal;
}

bool HeaderSaysWal(const std::string& path) {
  std::FILE* f = OpenFile(path, "rb");
  if (!f) return false;
  unsigned char header[20] = {};
  const bool read = std::fread(header, 1, sizeof header, f) == sizeof header;
  std::fclose(f);
  return read && std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2;
}

}  // namespace

Connection::~Connection() { Close(); }

void Connection::SetDataSource(std::string path, std::string password) {
  path_ = std::move(path);
  password_ = std::move(password);
}

void Connection::Open() {
  if (db_) return;
  const std::string& path = path_;
  const std::string& password = password_;
  const std::string where = "cannot open the holiday database " + Quoted(path, kQuotedPathBytes) + ": ";

  const PathKind kind = KindOfPath(path);
  if (kind == PathKind::Missing) Fail(ErrorKind::Store, where + "no such file");
  if (kind == PathKind::Directory) Fail(ErrorKind::Store, where + "it is a directory");

  int rc = TryOpen(path, nullptr, 0, &db_);
  for (int version : kSqlCipherVersions) {
    if (rc != SQLITE_NOTADB || password.empty()) break;
    rc = TryOpen(path, &password, version, &db_);
  }
  const char* walRefusal = "it is in write-ahead-log mode, which a read-only reader cannot "
                           "always open; rebuild it with hvcal db build";
  if (rc == SQLITE_OK && InWalMode(db_)) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    Fail(ErrorKind::Store, where + walRefusal);
  }
  if (rc == SQLITE_OK) {
    if (checkOnOpen_) {
      try {
        QuickCheck();
      } catch (...) {
        Close();
        throw;
      }
    }
    return;
  }
  db_ = nullptr;
  if (HeaderSaysWal(path)) Fail(ErrorKind::Store, where + walRefusal);
  if (rc == SQLITE_NOTADB) {
    Fail(ErrorKind::Store, where + (password.empty()
                                        ? "not a database, or encrypted and no password given"
                                        : "not a database, or the password is wrong"));
  }
  Fail(ErrorKind::Store, where + sqlite3_errstr(rc));
}

void Connection::Close() {
  ++generation_;
  columnNames_.clear();
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  statements_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void Connection::QuickCheck() {
  Open();
  sqlite3_stmt* stmt = Prepare("PRAGMA quick_check");
  sqlite3_reset(stmt);
  std::string verdict;
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_reset(stmt);
  // The check lists up to a hundred faults; the first one tells enough.
  if (verdict.rfind("*** in database main ***\n", 0) == 0) verdict.erase(0, 25);
  if (const size_t end = verdict.find('\n'); end != std::string::npos) {
    verdict = verdict.substr(0, end) + " (and more)";
  }
  if (rc != SQLITE_ROW || verdict != "ok") {
    Fail(ErrorKind::Store, "the holiday database " + Quoted(path_, kQuotedPathBytes) + " is damaged: " +
                               (rc == SQLITE_ROW ? verdict : std::string(sqlite3_errstr(rc))));
  }
}

sqlite3_stmt* Connection::Prepare(const std::string& sql) {
  Open();
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    std::string reason = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    Fail(ErrorKind::Store, "query failed on '" + DataSource() + "': " + reason);
  }
  statements_.emplace(sql, stmt);
  return stmt;
}

std::shared_ptr<const ResultSet> Connection::Run(sqlite3_stmt* stmt,
                                                     const std::vector<QueryParam>& params) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  for (size_t i = 0; i < params.size(); ++i) {
    const int at = static_cast<int>(i + 1);
    const QueryParam& p = params[i];
    if (auto* s = std::get_if<std::string>(&p)) {
      sqlite3_bind_text(stmt, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    } else if (auto* v = std::get_if<int64_t>(&p)) {
      sqlite3_bind_int64(stmt, at, *v);
    } else if (auto* d = std::get_if<double>(&p)) {
      sqlite3_bind_double(stmt, at, *d);
    }
  }
  auto result = std::make_shared<ResultSet>();
  const int n = sqlite3_column_count(stmt);
  auto& names = columnNames_[stmt];
  if (!names) {
    auto columns = std::make_shared<std::vector<std::string>>();
    for (int i = 0; i < n; ++i) columns->emplace_back(sqlite3_column_name(stmt, i));
    names = std::move(columns);
  }
  result->columnNames = names;
  int rc;
  auto& cells = result->cells;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    ++result->rowCount;
    for (int i = 0; i < n; ++i) {
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER: cells.emplace_back(int64_t{sqlite3_column_int64(stmt, i)}); break;
        case SQLITE_FLOAT: cells.emplace_back(sqlite3_column_double(stmt, i)); break;
        case SQLITE_NULL: cells.emplace_back(std::monostate{}); break;
        default: {
          auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
          cells.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, i))));
        }
      }
    }
  }
  sqlite3_reset(stmt);
  if (rc != SQLITE_DONE) {
    Fail(ErrorKind::Store, "query failed on '" + DataSource() + "': " + sqlite3_errstr(rc));
  }
  return result;
}

}  // namespace hv::store
