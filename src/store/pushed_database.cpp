#include "store/pushed_database.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/error.h"
#include "store/module.h"
#include "store/pg_session.h"

namespace hv::store {
namespace {

constexpr const char* kVersionTable = "hd_version";

// Takes schema=NAME out of the URI's query, which libpq would refuse as unknown.
std::string WithoutSchema(const std::string& uri, std::string* schema) {
  const size_t query = uri.find('?');
  if (query == std::string::npos) return uri;
  std::string kept;
  size_t start = query + 1;
  while (start <= uri.size()) {
    size_t end = uri.find('&', start);
    if (end == std::string::npos) end = uri.size();
    const std::string item = uri.substr(start, end - start);
    if (item.rfind("schema=", 0) == 0) {
      *schema = PercentDecoded(item.substr(7));
    } else if (!item.empty()) {
      kept += (kept.empty() ? "" : "&") + item;
    }
    start = end + 1;
  }
  return uri.substr(0, query) + (kept.empty() ? "" : "?" + kept);
}

[[noreturn]] void FailStore(const std::string& shown, const std::string& reason) {
  Fail(ErrorKind::Store, "cannot read the holiday database at " + shown + ": " + reason);
}

// The SQLite copy being written; removed from the disk when this goes, open or not.
class CopyFile {
 public:
  CopyFile() {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/hvcalendar-pushed-XXXXXX";
    const int fd = mkstemp(path_.data());
    if (fd < 0) {
      Fail(ErrorKind::IO, "cannot make a private copy of the holiday tables in " +
                              path_.substr(0, path_.rfind('/')) + ": " + std::strerror(errno));
    }
    close(fd);
    // A constructor that throws runs no destructor: the file goes here.
    try {
      if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        Failed("open");
      }
      Run("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN");
    } catch (...) {
      Finish();
      unlink(path_.c_str());
      throw;
    }
  }
  ~CopyFile() {
    Finish();
    unlink(path_.c_str());
  }
  CopyFile(const CopyFile&) = delete;
  CopyFile& operator=(const CopyFile&) = delete;

  const std::string& Path() const { return path_; }
  sqlite3* Db() const { return db_; }
  void Run(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Failed("write");
  }
  void Commit() {
    Run("COMMIT");
    Finish();
  }
  [[noreturn]] void Failed(const char* what) const {
    Fail(ErrorKind::IO, std::string("cannot ") + what + " the private copy of the holiday tables: " +
                            (db_ ? sqlite3_errmsg(db_) : "out of memory"));
  }

 private:
  void Finish() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  std::string path_;
  sqlite3* db_ = nullptr;
};

enum class ColumnKind { Integer, Real, Text };

ColumnKind KindOf(const std::string& type) {
  if (type == "smallint" || type == "integer" || type == "bigint" || type == "boolean") {
    return ColumnKind::Integer;
  }
  if (type == "real" || type == "double precision" || type == "numeric") return ColumnKind::Real;
  return ColumnKind::Text;
}

constexpr const char* KindName(ColumnKind kind) {
  return kind == ColumnKind::Integer ? "INTEGER" : kind == ColumnKind::Real ? "REAL" : "TEXT";
}

// A value as the column's kind; a text that does not read as one stays a text.
int Bind(sqlite3_stmt* insert, int column, ColumnKind kind, const char* text, size_t size) {
  if (kind == ColumnKind::Integer) {
    if (std::strcmp(text, "t") == 0 || std::strcmp(text, "f") == 0) {
      return sqlite3_bind_int64(insert, column, text[0] == 't');
    }
    long long value = 0;
    if (std::from_chars(text, text + size, value).ptr == text + size) {
      return sqlite3_bind_int64(insert, column, value);
    }
  } else if (kind == ColumnKind::Real) {
    double value = 0;  // from_chars: the host's locale must not move the decimal point
    if (std::from_chars(text, text + size, value).ptr == text + size) {
      return sqlite3_bind_double(insert, column, value);
    }
  }
  return sqlite3_bind_text(insert, column, text, static_cast<int>(size), SQLITE_TRANSIENT);
}

// One table or view: its columns, its rows, then its plain column indexes.
void CopyRelation(PgSession& pg, CopyFile& copy, const std::string& schema,
                  const std::string& relation, const std::string& oid) {
  PgRows columns = pg.Query(
      "SELECT attname, format_type(atttypid, NULL) FROM pg_attribute WHERE attrelid = $1::oid"
      " AND attnum > 0 AND NOT attisdropped ORDER BY attnum",
      {oid});
  if (columns.Count() == 0) return;
  std::vector<ColumnKind> kinds;
  std::string create = "CREATE TABLE " + QuoteIdent(relation) + " (";
  std::string insertSql = "INSERT INTO " + QuoteIdent(relation) + " VALUES (";
  std::string select = "SELECT ";
  for (int i = 0; i < columns.Count(); i++) {
    const std::string name = columns.Text(i, 0);
    kinds.push_back(KindOf(columns.Text(i, 1)));
    create += (i ? ", " : "") + QuoteIdent(name) + " " + KindName(kinds.back());
    insertSql += i ? ", ?" : "?";
    select += (i ? ", " : "") + QuoteIdent(name);
  }
  copy.Run(create + ")");
  PgRows rows = pg.Query(select + " FROM " + QuoteIdent(schema) + "." + QuoteIdent(relation));

  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(copy.Db(), (insertSql + ")").c_str(), -1, &insert, nullptr) != SQLITE_OK) {
    copy.Failed("write");
  }
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> hold(insert, &sqlite3_finalize);
  for (int r = 0; r < rows.Count(); r++) {
    for (int c = 0; c < rows.Columns(); c++) {
      const int rc = rows.IsNull(r, c)
                         ? sqlite3_bind_null(insert, c + 1)
                         : Bind(insert, c + 1, kinds[c], rows.Text(r, c), rows.Length(r, c));
      if (rc != SQLITE_OK) copy.Failed("write");
    }
    if (sqlite3_step(insert) != SQLITE_DONE) copy.Failed("write");
    sqlite3_reset(insert);
  }

  // The library's lookups go by key; without the indexes every calendar would scan.
  PgRows indexes = pg.Query(
      "SELECT ic.relname, a.attname FROM pg_index ix JOIN pg_class ic ON ic.oid = ix.indexrelid"
      " CROSS JOIN LATERAL unnest(ix.indkey::int2[]) WITH ORDINALITY k(attnum, n)"
      " JOIN pg_attribute a ON a.attrelid = ix.indrelid AND a.attnum = k.attnum"
      " WHERE ix.indrelid = $1::oid AND ix.indexprs IS NULL AND ix.indpred IS NULL"
      " ORDER BY ic.relname, k.n",
      {oid});
  std::map<std::string, std::string> indexColumns;
  for (int i = 0; i < indexes.Count(); i++) {
    std::string& list = indexColumns[indexes.Text(i, 0)];
    list += (list.empty() ? "" : ", ") + QuoteIdent(indexes.Text(i, 1));
  }
  for (const auto& [index, list] : indexColumns) {
    copy.Run("CREATE INDEX " + QuoteIdent(index) + " ON " + QuoteIdent(relation) + " (" + list + ")");
  }
}

// A view as the server defines it, when SQLite reads the definition alike (with the
// schema on the search path, its tables come unqualified). A view of joined tables holds
// many more rows than they do, and copying them would take seconds. One statement only.
bool CreateView(PgSession& pg, CopyFile& copy, const std::string& relation, const std::string& oid) {
  std::string definition = pg.Run("SELECT pg_get_viewdef($1::oid)", {oid}).at(0);
  while (!definition.empty() && (definition.back() == ';' || std::isspace(static_cast<unsigned char>(definition.back())))) {
    definition.pop_back();
  }
  const std::string sql = "CREATE VIEW " + QuoteIdent(relation) + " AS " + definition;
  sqlite3_stmt* create = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(copy.Db(), sql.c_str(), static_cast<int>(sql.size()), &create, &tail) != SQLITE_OK ||
      !create || (tail && *tail)) {
    sqlite3_finalize(create);
    return false;
  }
  const int rc = sqlite3_step(create);
  sqlite3_finalize(create);
  if (rc != SQLITE_DONE) return false;
  // SQLite resolves a view's names when it is read: read it once, so that a definition
  // SQLite cannot run is found here and copied as rows instead.
  sqlite3_stmt* probe = nullptr;
  const std::string read = "SELECT * FROM " + QuoteIdent(relation) + " LIMIT 1";
  const bool readable = sqlite3_prepare_v2(copy.Db(), read.c_str(), -1, &probe, nullptr) == SQLITE_OK &&
                        sqlite3_step(probe) != SQLITE_ERROR;
  sqlite3_finalize(probe);
  if (!readable) copy.Run("DROP VIEW " + QuoteIdent(relation));
  return readable;
}

}  // namespace

PushedDatabase::PushedDatabase(const std::string& uri, const std::string& password)
    : shown_(RedactedUri(uri)), schema_("hvcalendar") {
  const std::string connect = WithoutSchema(uri, &schema_);
  if (schema_.empty()) Fail(ErrorKind::Argument, "the URI names an empty schema: " + shown_);
  try {
    session_ = std::make_unique<PgSession>(connect, password);
  } catch (const std::runtime_error& e) {
    Fail(ErrorKind::Store, e.what());
  }
}

PushedDatabase::~PushedDatabase() = default;

std::string PushedDatabase::ReadVersion() {
  const std::string table = QuoteIdent(schema_) + "." + kVersionTable;
  std::optional<PgRows> rows;
  try {
    rows.emplace(session_->Query("SELECT version, pushed_at FROM " + table));
  } catch (const std::runtime_error&) {
    // Most often the schema holds no push: say so rather than the server's words.
    if (session_->Run("SELECT to_regclass($1) IS NULL", {table}).at(0) == "t") {
      FailStore(shown_, "schema \"" + schema_ + "\" holds no holiday tables (copy a database "
                        "there with: hvcal db push FILE URI)");
    }
    throw;
  }
  if (rows->Count() != 1 || rows->IsNull(0, 0)) {
    FailStore(shown_, "schema \"" + schema_ + "\" holds no single pushed version");
  }
  return std::string(rows->Text(0, 0)) + " " + (rows->IsNull(0, 1) ? "" : rows->Text(0, 1));
}

std::string PushedDatabase::Version() {
  for (int attempt = 0;; attempt++) {
    try {
      return ReadVersion();
    } catch (const Error&) {
      throw;
    } catch (const std::runtime_error& e) {
      if (attempt == 0 && session_->Reconnect()) continue;
      FailStore(shown_, e.what());
    }
  }
}

std::shared_ptr<Module> PushedDatabase::Load(uint64_t moduleId, std::string* version) {
  CopyFile copy;
  auto rollback = [this] {
    try {
      session_->Run("ROLLBACK");
    } catch (const std::runtime_error&) {  // a lost connection ends the transaction anyway
    }
  };
  // One snapshot for the version row and every table: a push commits whole or not at all.
  try {
    session_->Run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    *version = ReadVersion();  // no reconnecting here: a new connection has no snapshot
    session_->Run("SELECT set_config('search_path', $1, true)", {QuoteIdent(schema_)});
    // Tables first, then the views over them.
    PgRows relations = session_->Query(
        "SELECT c.relname, c.oid, c.relkind = 'v' FROM pg_class c JOIN pg_namespace n"
        " ON n.oid = c.relnamespace WHERE n.nspname = $1 AND c.relkind IN ('r', 'v', 'm', 'p')"
        " AND c.relname <> $2 ORDER BY c.relkind = 'v', c.relname",
        {schema_, kVersionTable});
    for (int i = 0; i < relations.Count(); i++) {
      const bool view = std::strcmp(relations.Text(i, 2), "t") == 0;
      if (view && CreateView(*session_, copy, relations.Text(i, 0), relations.Text(i, 1))) continue;
      CopyRelation(*session_, copy, schema_, relations.Text(i, 0), relations.Text(i, 1));
    }
    session_->Run("COMMIT");
  } catch (const Error&) {
    rollback();
    throw;
  } catch (const std::runtime_error& e) {
    rollback();
    FailStore(shown_, e.what());
  }
  // Planner statistics: without them SQLite joins the names' view by the language index
  // and a name lookup scans every text of the language.
  copy.Run("ANALYZE");
  copy.Commit();
  // The module opens the file now; its name goes with the copy, the open file stays.
  auto module = std::make_shared<Module>(moduleId, copy.Path(), "");
  if (module->OpenError()) Fail(ErrorKind::Store, *module->OpenError());
  return module;
}

}  // namespace hv::store
