#include "store/pushed_copy.h"

#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "base/file_path.h"

namespace hv::store {
namespace {

constexpr const char* kVersionTable = "hd_version";

// ---- Values ----

// How a column is read and kept, by its PostgreSQL type (a domain's, by the type it is over).
enum class Kind { Integer, Boolean, Float, Numeric, Text };

Kind KindOfType(std::string_view oid) {
  if (oid == "20" || oid == "21" || oid == "23") return Kind::Integer;  // int8, int2, int4
  if (oid == "16") return Kind::Boolean;
  if (oid == "700" || oid == "701") return Kind::Float;  // float4, float8
  if (oid == "1700") return Kind::Numeric;
  return Kind::Text;
}

const char* DeclaredType(Kind kind) {
  switch (kind) {
    case Kind::Integer:
    case Kind::Boolean: return "INTEGER";
    case Kind::Float:
    case Kind::Numeric: return "REAL";
    case Kind::Text: return "TEXT";
  }
  return "TEXT";
}

// The column as the query reads it: in a text no session setting changes.
std::string SelectExpression(Kind kind, const std::string& column) {
  switch (kind) {
    case Kind::Boolean: return column + "::pg_catalog.int4";
    case Kind::Float:
      return "pg_catalog.encode(pg_catalog.float8send(" + column + "::pg_catalog.float8), 'hex')";
    default: return column;
  }
}

std::optional<int64_t> WholeNumber(std::string_view text) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The IEEE bits of a float8 as 16 hex digits.
std::optional<double> FloatBits(std::string_view hex) {
  uint64_t bits = 0;
  const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
  if (hex.size() != 16 || ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
  return std::bit_cast<double>(bits);
}

// A decimal text as the nearest double, when it is a finite number.
std::optional<double> FiniteNumber(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// PostgreSQL's own spelling of a float that is no finite number.
const char* NonFiniteText(double value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "Infinity" : "-Infinity";
}

int BindValue(sqlite3_stmt* insert, int at, Kind kind, const char* cell, size_t size) {
  if (!cell) return sqlite3_bind_null(insert, at);
  const std::string_view text(cell, size);
  switch (kind) {
    case Kind::Integer:
    case Kind::Boolean:
      if (auto v = WholeNumber(text)) return sqlite3_bind_int64(insert, at, *v);
      break;
    case Kind::Float:
      if (auto v = FloatBits(text)) {
        if (std::isfinite(*v)) return sqlite3_bind_double(insert, at, *v);
        return sqlite3_bind_text(insert, at, NonFiniteText(*v), -1, SQLITE_STATIC);
      }
      break;
    case Kind::Numeric:
      if (auto v = FiniteNumber(text)) return sqlite3_bind_double(insert, at, *v);
      break;
    case Kind::Text: break;
  }
  return sqlite3_bind_text64(insert, at, cell, size, SQLITE_TRANSIENT, SQLITE_UTF8);
}

// ---- The copy being written ----

class CopyFile {
 public:
  explicit CopyFile(const std::string& path) : path_(path) {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
      const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
      Discard();
      Fail(ErrorKind::IO, "cannot make a copy of the holiday tables at " + path_ + ": " + reason);
    }
  }
  ~CopyFile() {
    if (db_) Discard();
  }
  CopyFile(const CopyFile&) = delete;
  CopyFile& operator=(const CopyFile&) = delete;

  sqlite3* Db() const { return db_; }
  void Run(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Failed();
  }
  // Keeps the file: written whole and closed.
  void Finish() {
    if (sqlite3_close(db_) != SQLITE_OK) Failed();
    db_ = nullptr;
  }
  [[noreturn]] void Failed() const {
    Fail(ErrorKind::IO, "cannot write the copy of the holiday tables at " + path_ + ": " +
                            sqlite3_errmsg(db_));
  }

 private:
  void Discard() {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    RemoveFile(path_);
  }
  std::string path_;
  sqlite3* db_ = nullptr;
};

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

Statement Prepare(CopyFile& copy, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(copy.Db(), sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(stmt);
    copy.Failed();
  }
  return Statement(stmt, &sqlite3_finalize);
}

// ---- Reading the server ----

// The rows of a small query, as texts ("" for a null).
std::vector<std::vector<std::string>> Rows(PushedSource& source, const std::string& sql,
                                           const std::vector<std::string>& params) {
  std::vector<std::vector<std::string>> rows;
  source.Query(sql, params, [&](size_t count, const char* const* cells, const size_t* lengths) {
    auto& row = rows.emplace_back();
    for (size_t i = 0; i < count; ++i) row.emplace_back(cells[i] ? cells[i] : "", cells[i] ? lengths[i] : 0);
  });
  return rows;
}

// A numeric of seconds, "1735084800.123456", as whole microseconds.
int64_t Microseconds(const std::string& seconds) {
  const size_t point = seconds.find('.');
  std::string digits = seconds.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : seconds.substr(point + 1);
  fraction = (fraction + "000000").substr(0, 6);
  const auto whole = WholeNumber(digits), part = WholeNumber(fraction);
  if (!whole || !part) Fail(ErrorKind::Store, "the pushed version's time '" + seconds + "' is no time");
  return *whole * 1'000'000 + (digits.starts_with('-') ? -*part : *part);
}

// SQLite keeps names that begin with sqlite_ for itself.
bool ReservedBySqlite(const std::string& name) {
  return sqlite3_strnicmp(name.c_str(), "sqlite_", 7) == 0;
}

struct Column {
  std::string name;
  Kind kind;
};

std::vector<Column> ColumnsOf(PushedSource& source, const std::string& oid) {
  std::vector<Column> columns;
  for (const auto& row : Rows(source,
                              "SELECT a.attname, CASE WHEN t.typtype OPERATOR(pg_catalog.=) 'd'"
                              " THEN t.typbasetype ELSE a.atttypid END"
                              " FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_type t"
                              " ON t.oid OPERATOR(pg_catalog.=) a.atttypid"
                              " WHERE a.attrelid OPERATOR(pg_catalog.=) $1::pg_catalog.oid"
                              " AND a.attnum OPERATOR(pg_catalog.>) 0 AND NOT a.attisdropped"
                              " ORDER BY a.attnum",
                              {oid})) {
    columns.push_back({row.at(0), KindOfType(row.at(1))});
  }
  return columns;
}

// One relation as a table: its columns, its rows, then its plain column indexes.
void CopyRelation(PushedSource& source, CopyFile& copy, const std::string& schema,
                  const std::string& relation, const std::string& oid) {
  const std::vector<Column> columns = ColumnsOf(source, oid);
  if (columns.empty()) return;
  std::string create = "CREATE TABLE " + QuoteIdent(relation) + " (";
  std::string insert = "INSERT INTO " + QuoteIdent(relation) + " VALUES (";
  std::string select = "SELECT ";
  for (size_t i = 0; i < columns.size(); ++i) {
    const std::string name = QuoteIdent(columns[i].name);
    create += (i ? ", " : "") + name + " " + DeclaredType(columns[i].kind);
    insert += i ? ", ?" : "?";
    select += (i ? ", " : "") + SelectExpression(columns[i].kind, name);
  }
  copy.Run(create + ")");
  Statement stmt = Prepare(copy, insert + ")");
  source.Query(select + " FROM " + QuoteIdent(schema) + "." + QuoteIdent(relation), {},
               [&](size_t count, const char* const* cells, const size_t* lengths) {
                 if (count != columns.size()) Fail(ErrorKind::Store, "a row of " + relation + " has other columns");
                 for (size_t c = 0; c < count; ++c) {
                   if (BindValue(stmt.get(), static_cast<int>(c + 1), columns[c].kind, cells[c],
                                 lengths[c]) != SQLITE_OK) {
                     copy.Failed();
                   }
                 }
                 if (sqlite3_step(stmt.get()) != SQLITE_DONE) copy.Failed();
                 sqlite3_reset(stmt.get());
               });

  // The library's lookups go by key; without the indexes every calendar would scan.
  std::map<std::string, std::string> indexes;
  for (const auto& row : Rows(
           source,
           "SELECT ic.relname, a.attname FROM pg_catalog.pg_index ix"
           " JOIN pg_catalog.pg_class ic ON ic.oid OPERATOR(pg_catalog.=) ix.indexrelid"
           " CROSS JOIN LATERAL pg_catalog.unnest(ix.indkey::pg_catalog.int2[]) WITH ORDINALITY k(attnum, n)"
           " JOIN pg_catalog.pg_attribute a ON a.attrelid OPERATOR(pg_catalog.=) ix.indrelid"
           " AND a.attnum OPERATOR(pg_catalog.=) k.attnum"
           " WHERE ix.indrelid OPERATOR(pg_catalog.=) $1::pg_catalog.oid"
           " AND ix.indexprs IS NULL AND ix.indpred IS NULL ORDER BY ic.relname, k.n",
           {oid})) {
    std::string& list = indexes[row.at(0)];
    list += (list.empty() ? "" : ", ") + QuoteIdent(row.at(1));
  }
  for (const auto& [index, list] : indexes) {
    if (ReservedBySqlite(index)) continue;
    copy.Run("CREATE INDEX " + QuoteIdent(index) + " ON " + QuoteIdent(relation) + " (" + list + ")");
  }
}

// A view as the server defines it, when SQLite reads the definition alike (with the schema
// on the source's search path, its tables come unqualified): a view of joined tables holds
// many more rows than they do, and copying them would take seconds. One statement only.
bool CreateView(PushedSource& source, CopyFile& copy, const std::string& relation,
                const std::string& oid) {
  const auto rows = Rows(source, "SELECT pg_catalog.pg_get_viewdef($1::pg_catalog.oid)", {oid});
  std::string definition = rows.empty() || rows[0].empty() ? "" : rows[0][0];
  while (!definition.empty() &&
         (definition.back() == ';' || std::isspace(static_cast<unsigned char>(definition.back())))) {
    definition.pop_back();
  }
  if (definition.empty()) return false;
  const std::string sql = "CREATE VIEW " + QuoteIdent(relation) + " AS " + definition;
  sqlite3_stmt* create = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(copy.Db(), sql.c_str(), static_cast<int>(sql.size()), &create, &tail) !=
          SQLITE_OK ||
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

// The copy's settings as the source runs it: any other value would change what is copied.
void CheckSettings(PushedSource& source, const std::string& schema) {
  std::string names = "{search_path";
  for (const CopySetting& s : kCopySettings) names += std::string(",") + s.name;
  names += "}";
  std::map<std::string, std::string> want{{"search_path", CopySearchPath(schema)}};
  for (const CopySetting& s : kCopySettings) want[s.name] = s.value;
  for (const auto& row : Rows(source,
                              "SELECT s.name, pg_catalog.current_setting(s.name)"
                              " FROM pg_catalog.unnest($1::pg_catalog.text[]) s(name)",
                              {names})) {
    if (want.at(row.at(0)) != row.at(1)) {
      Fail(ErrorKind::Store, "the copy runs with " + row.at(0) + " = '" + row.at(1) + "', not '" +
                                 want.at(row.at(0)) + "' (the host sets it for the copy alone)");
    }
  }
}

}  // namespace

std::string CopySearchPath(const std::string& schema) {
  return "pg_catalog, " + QuoteIdent(schema) + ", pg_temp";
}

std::string QuoteIdent(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

PushedVersion ReadPushedVersion(PushedSource& source, const std::string& schema) {
  const auto table = Rows(source,
                          "SELECT c.oid FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n"
                          " ON n.oid OPERATOR(pg_catalog.=) c.relnamespace"
                          " WHERE n.nspname OPERATOR(pg_catalog.=) $1"
                          " AND c.relname OPERATOR(pg_catalog.=) $2",
                          {schema, kVersionTable});
  if (table.empty()) {
    Fail(ErrorKind::NotFound, "schema \"" + schema + "\" holds no holiday tables");
  }
  const auto rows = Rows(source,
                         "SELECT v.version, pg_catalog.extract('epoch', v.pushed_at) FROM " +
                             QuoteIdent(schema) + "." + kVersionTable + " v",
                         {});
  const auto number = rows.size() == 1 ? WholeNumber(rows[0].at(0)) : std::nullopt;
  if (!number || rows[0].at(1).empty()) {
    Fail(ErrorKind::Store, "schema \"" + schema + "\" holds no single pushed version");
  }
  return PushedVersion{*number, Microseconds(rows[0][1])};
}

PushedVersion CopyPushedSchema(PushedSource& source, const std::string& schema,
                               const std::string& path) {
  CheckSettings(source, schema);
  CopyFile copy(path);
  copy.Run("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN");
  const PushedVersion version = ReadPushedVersion(source, schema);
  // Tables first, then the views over them; a partition's rows come with its parent's.
  const auto relations = Rows(
      source,
      "SELECT c.relname, c.oid, c.relkind OPERATOR(pg_catalog.=) 'v' FROM pg_catalog.pg_class c"
      " JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace"
      " WHERE n.nspname OPERATOR(pg_catalog.=) $1 AND c.relkind OPERATOR(pg_catalog.=) ANY ('{r,v,m,p}'::pg_catalog.\"char\"[])"
      " AND NOT c.relispartition AND c.relname OPERATOR(pg_catalog.<>) $2"
      " ORDER BY c.relkind OPERATOR(pg_catalog.=) 'v', c.relname",
      {schema, kVersionTable});
  for (const auto& r : relations) {
    if (ReservedBySqlite(r.at(0))) continue;  // no holiday database holds one
    const bool view = r.at(2) == "t";
    if (view && CreateView(source, copy, r.at(0), r.at(1))) continue;
    CopyRelation(source, copy, schema, r.at(0), r.at(1));
  }
  // Planner statistics: without them SQLite joins the names' view by the language index
  // and a name lookup scans every text of the language.
  copy.Run("ANALYZE");
  copy.Run("COMMIT");
  copy.Finish();
  return version;
}

}  // namespace hv::store
