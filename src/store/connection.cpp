#include "store/connection.h"

#include <sys/stat.h>

#include "interface/error.h"
#include "interface/text.h"
#include "store/connection_string.h"

namespace hv::store {
namespace {

// A file: URI for a path, every character but the unreserved ones and '/' percent-encoded,
// so that nothing in the path reads as a URI parameter.
std::string FileUri(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

// Opens read-only and reads the schema: fails on a file that is no database, or one
// encrypted under another key. The file is opened immutable: the library never writes it
// and the tools replace a database by renaming a new file over it, so SQLite need not lock
// the file or look for a changed file or a journal before every query (that was most of
// the cost of a query).
int TryOpen(const std::string& path, const std::string* key, sqlite3** out) {
  sqlite3* db = nullptr;
  const std::string uri = FileUri(path) + "?immutable=1";
  int rc = sqlite3_open_v2(uri.c_str(), &db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
  if (rc == SQLITE_OK && key) rc = sqlite3_key(db, key->data(), static_cast<int>(key->size()));
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    return rc;
  }
  *out = db;
  return SQLITE_OK;
}

}  // namespace

Connection::~Connection() { Close(); }

void Connection::SetConnectionString(std::u16string text) { connectionString_ = std::move(text); }

std::string Connection::DataSource() const {
  return ToUtf8(ConnectionString(connectionString_).Get(u"Data Source"));
}

void Connection::Open() {
  if (db_) return;
  ConnectionString cs(connectionString_);
  const std::string path = ToUtf8(cs.Get(u"Data Source"));
  const std::string password = ToUtf8(cs.Get(u"Jet OLEDB:Database Password"));
  const std::string where = "cannot open the holiday database '" + path + "': ";

  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) Fail(ErrorKind::Store, where + "no such file");
  if (S_ISDIR(st.st_mode)) Fail(ErrorKind::Store, where + "it is a directory");

  int rc = TryOpen(path, nullptr, &db_);
  if (rc == SQLITE_NOTADB && !password.empty()) rc = TryOpen(path, &password, &db_);
  if (rc == SQLITE_OK) return;
  db_ = nullptr;
  if (rc == SQLITE_NOTADB) {
    Fail(ErrorKind::Store, where + (password.empty()
                                        ? "not a database, or encrypted and no password given"
                                        : "not a database, or the password is wrong"));
  }
  Fail(ErrorKind::Store, where + sqlite3_errstr(rc));
}

void Connection::Close() {
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  statements_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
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

}  // namespace hv::store
