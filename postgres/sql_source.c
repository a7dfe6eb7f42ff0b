/* Copies the pushed tables of a schema, as one snapshot (read-only SPI keeps the calling
** query's), into an SQLite file that the library opens like any holiday database. Every
** table and view becomes a table of the same name and columns; the tables' indexes come
** along. Nothing read from the tables is ever run as SQL. */
#include "postgres.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "catalog/pg_type_d.h"
#include "common/hashfn.h"
#include "executor/spi.h"
#include "lib/stringinfo.h"
#include "mb/pg_wchar.h"
#include "miscadmin.h"
#include "storage/fd.h"
#include "utils/builtins.h"

#include "sql_source.h"

#define BATCH_ROWS 5000

bool hvpg_sql_schema(const char* setting, const char** schema) {
  if (strncmp(setting, "sql:", 4) != 0) return false;
  *schema = setting[4] ? setting + 4 : "hvcalendar";
  return true;
}

/* Runs a read-only query with text parameters; the rows stay in SPI_tuptable. */
static void query(const char* sql, int nargs, const char* const* args) {
  Oid types[2] = {TEXTOID, TEXTOID};
  Datum values[2];
  int i, rc;
  for (i = 0; i < nargs; i++) values[i] = CStringGetTextDatum(args[i]);
  rc = SPI_execute_with_args(sql, nargs, types, values, NULL, true, 0);
  if (rc < 0) elog(ERROR, "hvcalendar: query failed (%s): %s", SPI_result_code_string(rc), sql);
}

static char* cell(int row, int column) {
  return SPI_getvalue(SPI_tuptable->vals[row], SPI_tuptable->tupdesc, column);
}

void hvpg_sql_identity(const char* schema, char* out, size_t size) {
  const char* args[1] = {schema};
  char* version;
  char* pushed;
  SPI_connect();
  query("SELECT to_regclass(format('%I.%I', $1::text, '" HVPG_VERSION_TABLE "'))::oid", 1, args);
  if (SPI_processed != 1 || cell(0, 1) == NULL) {
    ereport(ERROR, (errcode(ERRCODE_UNDEFINED_TABLE),
                    errmsg("no holiday tables in schema \"%s\"", schema),
                    errhint("Copy a database into it with: hvcal db push FILE postgresql://...")));
  }
  {
    StringInfoData sql;
    initStringInfo(&sql);
    appendStringInfo(&sql, "SELECT version, pushed_at FROM %s.%s", quote_identifier(schema),
                     HVPG_VERSION_TABLE);
    query(sql.data, 0, NULL);
  }
  if (SPI_processed != 1) {
    ereport(ERROR, (errcode(ERRCODE_DATA_CORRUPTED),
                    errmsg("schema \"%s\" holds no single pushed version", schema)));
  }
  version = cell(0, 1);
  pushed = cell(0, 2);
  snprintf(out, size, "sql:%u:%s:%s:%s", MyDatabaseId, schema, version ? version : "",
           pushed ? pushed : "");
  SPI_finish();
}

/* ---- The SQLite side ------------------------------------------------------------------- */

static sqlite3* target = NULL;
static char target_path[MAXPGPATH];

static void close_target(bool keep) {
  if (target) sqlite3_close(target);
  target = NULL;
  if (!keep) unlink(target_path);
}

static void sqlite_failed(const char* what) {
  char* message = pstrdup(target ? sqlite3_errmsg(target) : "cannot open");
  close_target(false);
  ereport(ERROR, (errcode(ERRCODE_IO_ERROR),
                  errmsg("hvcalendar: cannot copy the holiday tables (%s): %s", what, message)));
}

static void run(const char* sql) {
  if (sqlite3_exec(target, sql, NULL, NULL, NULL) != SQLITE_OK) sqlite_failed("statement");
}

static void append_sqlite_identifier(StringInfo s, const char* name) {
  appendStringInfoChar(s, '"');
  for (; *name; name++) {
    if (*name == '"') appendStringInfoChar(s, '"');
    appendStringInfoChar(s, *name);
  }
  appendStringInfoChar(s, '"');
}

typedef enum { AS_INTEGER, AS_REAL, AS_TEXT } ColumnKind;

static ColumnKind kind_of(Oid type) {
  switch (type) {
    case INT2OID: case INT4OID: case INT8OID: case BOOLOID: return AS_INTEGER;
    case FLOAT4OID: case FLOAT8OID: case NUMERICOID: return AS_REAL;
    default: return AS_TEXT;
  }
}

static const char* const kind_names[] = {"INTEGER", "REAL", "TEXT"};

static void bind_value(sqlite3_stmt* insert, int column, ColumnKind kind, const char* value) {
  int rc;
  if (value == NULL) {
    rc = sqlite3_bind_null(insert, column);
  } else if (kind == AS_INTEGER) {
    rc = sqlite3_bind_int64(insert, column,
                            strcmp(value, "t") == 0 ? 1 : strcmp(value, "f") == 0 ? 0 : strtoll(value, NULL, 10));
  } else if (kind == AS_REAL) {
    rc = sqlite3_bind_double(insert, column, strtod(value, NULL));
  } else {
    char* utf8 = pg_server_to_any(value, (int)strlen(value), PG_UTF8);
    rc = sqlite3_bind_text(insert, column, utf8, -1, SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) sqlite_failed("bind");
}

/* One relation: its table, its rows, then its indexes. */
static void copy_relation(const char* schema, const char* relation, const char* oid) {
  const char* args[1] = {oid};
  StringInfoData create, insert_sql, select_sql;
  int columns, i;
  ColumnKind* kinds;
  sqlite3_stmt* insert = NULL;
  Portal cursor;

  initStringInfo(&create);
  initStringInfo(&insert_sql);
  initStringInfo(&select_sql);
  query("SELECT attname, atttypid::oid FROM pg_attribute WHERE attrelid = $1::text::oid"
        " AND attnum > 0 AND NOT attisdropped ORDER BY attnum", 1, args);
  columns = (int)SPI_processed;
  kinds = palloc(sizeof(ColumnKind) * (columns + 1));
  appendStringInfoString(&create, "CREATE TABLE ");
  append_sqlite_identifier(&create, relation);
  appendStringInfoString(&insert_sql, "INSERT INTO ");
  append_sqlite_identifier(&insert_sql, relation);
  appendStringInfoString(&insert_sql, " VALUES (");
  appendStringInfoString(&select_sql, "SELECT ");
  for (i = 0; i < columns; i++) {
    const char* name = cell(i, 1);
    kinds[i] = kind_of(atooid(cell(i, 2)));
    appendStringInfoString(&create, i ? ", " : " (");
    append_sqlite_identifier(&create, name);
    appendStringInfo(&create, " %s", kind_names[kinds[i]]);
    appendStringInfoString(&insert_sql, i ? ", ?" : "?");
    appendStringInfo(&select_sql, "%s%s", i ? ", " : "", quote_identifier(name));
  }
  appendStringInfoChar(&create, ')');
  appendStringInfoChar(&insert_sql, ')');
  appendStringInfo(&select_sql, " FROM %s", quote_qualified_identifier(schema, relation));
  run(create.data);
  if (sqlite3_prepare_v2(target, insert_sql.data, -1, &insert, NULL) != SQLITE_OK) {
    sqlite_failed("insert");
  }

  cursor = SPI_cursor_open_with_args(NULL, select_sql.data, 0, NULL, NULL, NULL, true, 0);
  for (;;) {
    uint64 row;
    SPI_cursor_fetch(cursor, true, BATCH_ROWS);
    if (SPI_processed == 0) break;
    for (row = 0; row < SPI_processed; row++) {
      for (i = 0; i < columns; i++) bind_value(insert, i + 1, kinds[i], cell((int)row, i + 1));
      if (sqlite3_step(insert) != SQLITE_DONE) {
        sqlite3_finalize(insert);
        sqlite_failed("insert");
      }
      sqlite3_reset(insert);
    }
    SPI_freetuptable(SPI_tuptable);
  }
  SPI_cursor_close(cursor);
  sqlite3_finalize(insert);

  /* Plain column indexes; expression and partial ones stay behind. */
  query("SELECT ic.relname, ix.indisunique, string_agg(replace(a.attname, '\"', '\"\"'), '\",\"' ORDER BY k.n)"
        " FROM pg_index ix JOIN pg_class ic ON ic.oid = ix.indexrelid"
        " CROSS JOIN LATERAL unnest(ix.indkey::int2[]) WITH ORDINALITY k(attnum, n)"
        " JOIN pg_attribute a ON a.attrelid = ix.indrelid AND a.attnum = k.attnum"
        " WHERE ix.indrelid = $1::text::oid AND ix.indexprs IS NULL AND ix.indpred IS NULL"
        " GROUP BY ic.relname, ix.indisunique", 1, args);
  for (i = 0; i < (int)SPI_processed; i++) {
    StringInfoData index;
    char* columns_text = cell(i, 3);
    initStringInfo(&index);
    appendStringInfo(&index, "CREATE %sINDEX ", strcmp(cell(i, 2), "t") == 0 ? "UNIQUE " : "");
    append_sqlite_identifier(&index, cell(i, 1));
    appendStringInfoString(&index, " ON ");
    append_sqlite_identifier(&index, relation);
    /* The names come joined as a","b, their quotes doubled. */
    appendStringInfo(&index, " (\"%s\")", columns_text);
    run(index.data);
  }
}

const char* hvpg_sql_materialize(const char* schema, const char* identity) {
  static char path[MAXPGPATH];
  const char* args[2] = {schema, HVPG_VERSION_TABLE};
  struct stat st;
  uint64 row;
  SPITupleTable* relations;

  snprintf(path, sizeof path, "base/%s/%shvcalendar_%u_%016llx.hdb", PG_TEMP_FILES_DIR,
           PG_TEMP_FILE_PREFIX, MyDatabaseId,
           (unsigned long long)hash_bytes_extended((const unsigned char*)identity,
                                                   (int)strlen(identity), 0));
  if (stat(path, &st) == 0) return path;

  MakePGDirectory("base/" PG_TEMP_FILES_DIR);
  snprintf(target_path, sizeof target_path, "%s.%d.tmp", path, MyProcPid);
  unlink(target_path);
  if (sqlite3_open_v2(target_path, &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, NULL) !=
      SQLITE_OK) {
    sqlite_failed("open");
  }
  PG_TRY();
  {
    run("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN");
    SPI_connect();
    query("SELECT c.relname, c.oid FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
          " WHERE n.nspname = $1 AND c.relkind IN ('r', 'v', 'm', 'p') AND c.relname <> $2"
          " ORDER BY c.relname", 2, args);
    relations = SPI_tuptable;
    SPI_tuptable = NULL;
    for (row = 0; row < relations->numvals; row++) {
      char* name = SPI_getvalue(relations->vals[row], relations->tupdesc, 1);
      char* oid = SPI_getvalue(relations->vals[row], relations->tupdesc, 2);
      copy_relation(schema, name, oid);
    }
    SPI_finish();
    run("COMMIT");
  }
  PG_CATCH();
  {
    close_target(false);
    PG_RE_THROW();
  }
  PG_END_TRY();
  close_target(true);
  if (rename(target_path, path) != 0) {
    unlink(target_path);
    ereport(ERROR, (errcode_for_file_access(),
                    errmsg("hvcalendar: cannot rename \"%s\": %m", target_path)));
  }
  return path;
}
