// hvcal db push FILE URI: copies a built holiday database into a schema of a PostgreSQL
// database (tables and columns of the same names, lower-cased as PostgreSQL folds them),
// replacing the version there in one transaction. Rows are deleted and copied, not the
// tables dropped, so a reader sees the old version or the new one, never a mix; the version
// table (hd_version) names the version a snapshot holds.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "db_commands.h"
#include "password.h"
#include "sqlite_handle.h"
#include "store/pg_session.h"
#include "store/pushed_database.h"

namespace hvcal::db {
namespace {

using hv::store::PgSession;
using hv::store::QuoteIdent;
using hv::store::RedactedUri;

struct PushArgs {
  std::string file, uri, schema = "hvcalendar";
  PasswordArgs password;
};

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

std::vector<std::string> Names(Connection& db, const char* sql) {
  std::vector<std::string> names;
  Statement s(db, sql);
  while (s.Step()) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
  return names;
}

std::vector<Column> ColumnsOf(Connection& db, const std::string& table) {
  std::vector<Column> columns;
  Statement s(db, ("PRAGMA table_info(" + SqlString(table) + ")").c_str());
  while (s.Step()) {  // cid, name, type, ...
    const unsigned char* type = sqlite3_column_text(s.get(), 2);
    columns.push_back({Lower(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1))),
                       PgType(type ? reinterpret_cast<const char*>(type) : "")});
  }
  return columns;
}

// One value in COPY's text format.
void AppendCopyValue(std::string& line, sqlite3_stmt* row, int i) {
  char number[40];
  switch (sqlite3_column_type(row, i)) {
    case SQLITE_NULL: line += "\\N"; return;
    case SQLITE_INTEGER:
      std::snprintf(number, sizeof number, "%lld", static_cast<long long>(sqlite3_column_int64(row, i)));
      line += number;
      return;
    case SQLITE_FLOAT:
      std::snprintf(number, sizeof number, "%.17g", sqlite3_column_double(row, i));
      line += number;
      return;
    default:
      for (const char* c = reinterpret_cast<const char*>(sqlite3_column_text(row, i)); *c; c++) {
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
           "SELECT attname || ' ' || format_type(atttypid, atttypmod) FROM pg_attribute"
           " WHERE attrelid = to_regclass($1) AND attnum > 0 AND NOT attisdropped ORDER BY attnum",
           {qualified})) {
    have += c + ",";
  }
  std::string create = "CREATE TABLE " + qualified + " (";
  for (size_t i = 0; i < columns.size(); i++) {
    want += columns[i].name + " " + columns[i].type + ",";
    create += (i ? ", " : "") + QuoteIdent(columns[i].name) + " " + columns[i].type;
  }
  if (have == want) {
    pg.Run("DELETE FROM " + qualified);
  } else {
    pg.Run("DROP TABLE IF EXISTS " + qualified + " CASCADE");
    pg.Run(create + ")");
  }
}

size_t CopyRows(Connection& db, PgSession& pg, const std::string& table,
                const std::string& qualified, size_t columns) {
  Statement rows(db, ("SELECT * FROM " + QuoteIdent(table)).c_str());
  pg.CopyBegin("COPY " + qualified + " FROM STDIN");
  size_t count = 0;
  std::string line;
  while (rows.Step()) {
    line.clear();
    for (size_t i = 0; i < columns; i++) {
      if (i) line += '\t';
      AppendCopyValue(line, rows.get(), static_cast<int>(i));
    }
    line += '\n';
    pg.CopyRow(line);
    count++;
  }
  pg.CopyEnd();
  return count;
}

void CopyIndexes(Connection& db, PgSession& pg, const std::string& schema, const std::string& table) {
  Statement list(db, ("PRAGMA index_list(" + SqlString(table) + ")").c_str());
  while (list.Step()) {  // seq, name, unique, origin, partial
    std::string index = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 1));
    bool unique = sqlite3_column_int(list.get(), 2) != 0;
    if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 3))) != "c") continue;
    std::string columns;
    Statement info(db, ("PRAGMA index_info(" + SqlString(index) + ")").c_str());
    while (info.Step()) {  // seqno, cid, name
      columns += (columns.empty() ? "" : ", ") +
                 QuoteIdent(Lower(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 2))));
    }
    pg.Run(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " +
           QuoteIdent(Lower(index)) + " ON " + QuoteIdent(schema) + "." + QuoteIdent(Lower(table)) +
           " (" + columns + ")");
  }
}

void Run(const PushArgs& args, const CLI::App& command) {
  if (!hv::store::IsPostgresUri(args.uri)) {
    throw std::runtime_error("not a PostgreSQL URI (postgresql://...): " + RedactedUri(args.uri));
  }
  Connection db(args.file, SQLITE_OPEN_READONLY, ResolvePassword(args.password, command));
  PgSession pg(args.uri);
  const std::string schema = QuoteIdent(args.schema);
  pg.Run("BEGIN");
  // One push at a time per database; readers are never blocked.
  pg.Run("SELECT pg_advisory_xact_lock(hashtext('hvcalendar push'))");
  pg.Run("CREATE SCHEMA IF NOT EXISTS " + schema);
  size_t rows = 0;
  std::vector<std::string> tables =
      Names(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
                " ORDER BY name");
  for (const std::string& table : tables) {
    const std::string qualified = schema + "." + QuoteIdent(Lower(table));
    std::vector<Column> columns = ColumnsOf(db, table);
    PrepareTable(pg, qualified, columns);
    rows += CopyRows(db, pg, table, qualified, columns.size());
    CopyIndexes(db, pg, args.schema, table);
  }
  // The view the library reads names through, as the database file defines it.
  if (!Names(db, "SELECT name FROM sqlite_master WHERE type = 'view' AND name = 'HD_HolidaysNotes'").empty()) {
    pg.Run("CREATE OR REPLACE VIEW " + schema + ".hd_holidaysnotes AS SELECT r.ref_other AS ref_other,"
           " t.lang AS lang, t.caption AS caption FROM " + schema + ".hd_noterefs r JOIN " + schema +
           ".hd_notetexts t ON t.text_id = r.text_id");
  }
  pg.Run("CREATE TABLE IF NOT EXISTS " + schema +
         ".hd_version (version bigint NOT NULL, pushed_at timestamptz NOT NULL, source text)");
  std::string version = pg.Run("SELECT coalesce(max(version), 0) + 1 FROM " + schema + ".hd_version")[0];
  pg.Run("DELETE FROM " + schema + ".hd_version");
  pg.Run("INSERT INTO " + schema + ".hd_version VALUES ($1::bigint, clock_timestamp(), $2)",
         {version, std::filesystem::path(args.file).filename().string()});
  pg.Run("COMMIT");
  std::cout << args.file << ": " << tables.size() << " tables, " << rows << " rows pushed as version "
            << version << " of schema " << args.schema << "\n";
}

}  // namespace

void AddPushCommand(CLI::App& db) {
  auto args = std::make_shared<PushArgs>();
  CLI::App* cmd = db.add_subcommand("push", "Copy a holiday database into PostgreSQL tables");
  cmd->add_option("FILE", args->file, "The database file")->required()->check(CLI::ExistingFile);
  cmd->add_option("URI", args->uri, "postgresql://USER@HOST/DATABASE (libpq's URI)")->required();
  cmd->add_option("--schema", args->schema, "The schema of the tables (default hvcalendar)");
  AddPasswordOptions(*cmd, args->password, false);
  cmd->callback([args, cmd] { Run(*args, *cmd); });
}

}  // namespace hvcal::db
