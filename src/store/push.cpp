#include "store/push.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "base/error.h"
#include "store/connection.h"
#include "store/pg_session.h"
#include "store/pushed_copy.h"
#include "store/pushed_database.h"

namespace hv::store {
namespace {

struct Column {
  std::string name, type;
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string PgType(std::string declared) {
  declared = Lower(declared);
  if (declared.find("int") != std::string::npos) return "bigint";
  if (declared.find("real") != std::string::npos || declared.find("floa") != std::string::npos ||
      declared.find("doub") != std::string::npos) {
    return "double precision";
  }
  return "text";
}

// A text as an SQLite string literal, for the PRAGMAs (this SQLite has no pragma functions).
std::string SqlString(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string TextAt(sqlite3_stmt* s, int column) {
  const unsigned char* text = sqlite3_column_text(s, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// The rows of a statement of the file, each handed to `row`.
template <class Row>
void ForEachRow(Connection& db, const std::string& sql, Row row) {
  sqlite3_stmt* s = db.Prepare(sql);
  sqlite3_reset(s);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) {
    Fail(ErrorKind::Store, "cannot read '" + db.DataSource() + "': " + sqlite3_errstr(rc));
  }
}

std::vector<std::string> Names(Connection& db, const std::string& sql) {
  std::vector<std::string> names;
  ForEachRow(db, sql, [&](sqlite3_stmt* s) { names.push_back(TextAt(s, 0)); });
  return names;
}

std::vector<Column> ColumnsOf(Connection& db, const std::string& table) {
  std::vector<Column> columns;
  ForEachRow(db, "PRAGMA table_info(" + SqlString(table) + ")", [&](sqlite3_stmt* s) {
    columns.push_back({Lower(TextAt(s, 1)), PgType(TextAt(s, 2))});  // cid, name, type, ...
  });
  return columns;
}

// One value in COPY's text format; numbers in the C locale's digits whatever the host's.
void AppendCopyValue(std::string& line, sqlite3_stmt* row, int i) {
  char number[40];
  switch (sqlite3_column_type(row, i)) {
    case SQLITE_NULL: line += "\\N"; return;
    case SQLITE_INTEGER: {
      auto end = std::to_chars(number, number + sizeof number, sqlite3_column_int64(row, i)).ptr;
      line.append(number, end);
      return;
    }
    case SQLITE_FLOAT: {
      auto end = std::to_chars(number, number + sizeof number, sqlite3_column_double(row, i)).ptr;
      line.append(number, end);
      return;
    }
    default:
      for (const char* c = reinterpret_cast<const char*>(sqlite3_column_text(row, i)); c && *c; c++) {
        switch (*c) {
          case '\\': line += "\\\\"; break;
          case '\t': line += "\\t"; break;
          case '\n': line += "\\n"; break;
          case '\r': line += "\\r"; break;
          default: line += *c;
        }
      }
  }
}

// Makes the table anew when its columns differ (the first push, or another format).
void PrepareTable(PgSession& pg, const std::string& qualified, const std::vector<Column>& columns) {
  std::string have, want;
  for (const std::string& c : pg.Run(
           "SELECT pg_catalog.concat_ws(' ', a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod))"
           " FROM pg_catalog.pg_attribute a WHERE a.attrelid OPERATOR(pg_catalog.=) pg_catalog.to_regclass($1)"
           " AND a.attnum OPERATOR(pg_catalog.>) 0 AND NOT a.attisdropped ORDER BY a.attnum",
           {qualified})) {
    have += c + ",";
  }
  std::string create = "CREATE TABLE " + qualified + " (";
  for (size_t i = 0; i < columns.size(); i++) {
    want += columns[i].name + " " + columns[i].type + ",";
    create += (i ? ", " : "") + QuoteIdent(columns[i].name) + " " +
              (columns[i].type == "text" ? "pg_catalog.text" : columns[i].type);
  }
  if (have == want) {
    pg.Run("DELETE FROM " + qualified);
  } else {
    pg.Run("DROP TABLE IF EXISTS " + qualified + " CASCADE");
    pg.Run(create + ")");
  }
}

int64_t CopyRows(Connection& db, PgSession& pg, const std::string& table,
                 const std::string& qualified, size_t columns) {
  pg.CopyBegin("COPY " + qualified + " FROM STDIN");
  int64_t count = 0;
  std::string line;
  ForEachRow(db, "SELECT * FROM " + QuoteIdent(table), [&](sqlite3_stmt* s) {
    line.clear();
    for (size_t i = 0; i < columns; i++) {
      if (i) line += '\t';
      AppendCopyValue(line, s, static_cast<int>(i));
    }
    line += '\n';
    pg.CopyRow(line);
    count++;
  });
  pg.CopyEnd();
  return count;
}

void CopyIndexes(Connection& db, PgSession& pg, const std::string& schema, const std::string& table) {
  struct Index {
    std::string name;
    bool unique;
  };
  std::vector<Index> made;
  ForEachRow(db, "PRAGMA index_list(" + SqlString(table) + ")", [&](sqlite3_stmt* s) {
    // seq, name, unique, origin, partial: the indexes made by CREATE INDEX only.
    if (TextAt(s, 3) == "c") made.push_back({TextAt(s, 1), sqlite3_column_int(s, 2) != 0});
  });
  for (const Index& index : made) {
    std::string columns;
    ForEachRow(db, "PRAGMA index_info(" + SqlString(index.name) + ")", [&](sqlite3_stmt* s) {
      columns += (columns.empty() ? "" : ", ") + QuoteIdent(Lower(TextAt(s, 2)));  // seqno, cid, name
    });
    pg.Run(std::string("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " +
           QuoteIdent(Lower(index.name)) + " ON " + QuoteIdent(schema) + "." +
           QuoteIdent(Lower(table)) + " (" + columns + ")");
  }
}

PushReport Push(Connection& db, PgSession& pg, const std::string& file, const std::string& schemaName) {
  const std::string schema = QuoteIdent(schemaName);
  pg.Run("BEGIN");
  // The push's names are the catalog's, whatever the role's search_path holds; and each
  // statement names them whole besides.
  pg.Run("SELECT pg_catalog.set_config('search_path', 'pg_catalog, pg_temp', true)");
  // One push at a time per database; readers are never blocked.
  pg.Run("SELECT pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('hvcalendar push'))");
  pg.Run("CREATE SCHEMA IF NOT EXISTS " + schema);
  PushReport report;
  const std::vector<std::string> tables =
      Names(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
                " ORDER BY name");
  for (const std::string& table : tables) {
    const std::string qualified = schema + "." + QuoteIdent(Lower(table));
    const std::vector<Column> columns = ColumnsOf(db, table);
    PrepareTable(pg, qualified, columns);
    report.rows += CopyRows(db, pg, table, qualified, columns.size());
    CopyIndexes(db, pg, schemaName, table);
  }
  report.tables = static_cast<int64_t>(tables.size());
  // The view the library reads names through, as the database file defines it.
  if (!Names(db, "SELECT name FROM sqlite_master WHERE type = 'view' AND name = 'HD_HolidaysNotes'").empty()) {
    pg.Run("CREATE OR REPLACE VIEW " + schema + ".hd_holidaysnotes AS SELECT r.ref_other AS ref_other,"
           " t.lang AS lang, t.caption AS caption FROM " + schema + ".hd_noterefs r JOIN " + schema +
           ".hd_notetexts t ON t.text_id OPERATOR(pg_catalog.=) r.text_id");
  }
  pg.Run("CREATE TABLE IF NOT EXISTS " + schema +
         ".hd_version (version bigint NOT NULL, pushed_at pg_catalog.timestamptz NOT NULL,"
         " source pg_catalog.text)");
  const std::string version =
      pg.Run("SELECT COALESCE(pg_catalog.max(version), 0) OPERATOR(pg_catalog.+) 1 FROM " + schema +
             ".hd_version").at(0);
  pg.Run("DELETE FROM " + schema + ".hd_version");
  pg.Run("INSERT INTO " + schema + ".hd_version VALUES ($1::pg_catalog.int8, pg_catalog.clock_timestamp(), $2)",
         {version, std::filesystem::path(file).filename().string()});
  pg.Run("COMMIT");
  std::from_chars(version.data(), version.data() + version.size(), report.version);
  report.schema = schemaName;
  return report;
}

}  // namespace

PushReport PushDatabase(const std::string& path, const std::string& password,
                        const std::string& uri, const std::string& serverPassword,
                        const std::optional<std::string>& schema) {
  if (!IsPostgresUri(uri)) {
    Fail(ErrorKind::Argument, "not a PostgreSQL URI (postgresql://...): " + RedactedUri(uri));
  }
  std::optional<std::string> named;
  const std::string connect = UriWithoutSchema(uri, &named);
  if (schema && named && *schema != *named) {
    Fail(ErrorKind::Argument, "the URI names schema \"" + *named + "\", not \"" + *schema + "\"");
  }
  const std::string target = schema ? *schema : named.value_or("hvcalendar");
  if (target.empty()) Fail(ErrorKind::Argument, "an empty schema name: " + RedactedUri(uri));
  if (target.size() > kMaxSchemaBytes) {
    Fail(ErrorKind::Argument, "the schema name \"" + target + "\" is longer than PostgreSQL keeps (" +
                                  std::to_string(kMaxSchemaBytes) + " bytes)");
  }

  Connection db;
  db.SetDataSource(path, password);
  db.Open();
  try {
    PgSession pg(connect, serverPassword, 10 * 60 * 1000);  // a push may take long
    return Push(db, pg, path, target);
  } catch (const Error&) {
    throw;
  } catch (const std::runtime_error& e) {
    Fail(ErrorKind::Store, e.what());
  }
}

}  // namespace hv::store
