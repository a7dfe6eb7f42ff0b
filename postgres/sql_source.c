/* The holiday tables pushed into this database, read through SPI (never a loopback
** connection) for the library's copier: the library asks its own queries, this file runs
** them in the calling query's snapshot (read-only SPI) and hands the rows over in UTF-8. An
** error the server raises meanwhile is caught here and raised again once the library has
** returned, so that no error jumps across the library's frames. */
#include "postgres.h"

#include <unistd.h>

#include "catalog/pg_type_d.h"
#include "executor/spi.h"
#include "lib/stringinfo.h"
#include "mb/pg_wchar.h"
#include "miscadmin.h"
#include "utils/builtins.h"
#include "utils/guc.h"
#include "utils/memutils.h"

#include "sql_source.h"
#include "status.h"

#define BATCH_ROWS 5000
#define MAX_PARAMS 4

/* Every query of a copy runs under these whatever the session set: the texts the server
** prints for times, intervals, floats, byte strings and money, and the view definitions it
** writes, follow them; a row a policy would hide is an error rather than a smaller copy.
** The library refuses a copy under other values, so this list follows its own. */
static const char* const copy_settings[][2] = {
    {"DateStyle", "ISO, MDY"},       {"TimeZone", "UTC"},
    {"IntervalStyle", "postgres"},   {"extra_float_digits", "3"},
    {"bytea_output", "hex"},         {"standard_conforming_strings", "on"},
    {"quote_all_identifiers", "off"}, {"lc_monetary", "C"},
    {"row_security", "off"},
};

bool hvpg_sql_schema(const char* setting, const char** schema) {
  if (strncmp(setting, "sql:", 4) != 0) return false;
  *schema = setting[4] ? setting + 4 : "hvcalendar";
  return true;
}

typedef struct SpiSource {
  MemoryContext caller; /* where the caught error is kept */
  ErrorData* error;     /* what a query raised, to raise again */
} SpiSource;

static void hand_over_rows(Portal cursor, hv_pushed_row_fn row, void* sink) {
  MemoryContext per_row = AllocSetContextCreate(CurrentMemoryContext, "hvcalendar copied row",
                                                ALLOCSET_DEFAULT_SIZES);
  bool stop = false;
  while (!stop) {
    TupleDesc desc;
    int columns, c;
    uint64 r;
    const char** cells;
    size_t* lengths;
    SPI_cursor_fetch(cursor, true, BATCH_ROWS);
    if (SPI_processed == 0) break;
    desc = SPI_tuptable->tupdesc;
    columns = desc->natts;
    cells = palloc(sizeof(char*) * (columns + 1));
    lengths = palloc(sizeof(size_t) * (columns + 1));
    for (r = 0; r < SPI_processed && !stop; r++) {
      MemoryContext outer = MemoryContextSwitchTo(per_row);
      for (c = 0; c < columns; c++) {
        char* value = SPI_getvalue(SPI_tuptable->vals[r], desc, c + 1);
        if (value) value = pg_server_to_any(value, (int)strlen(value), PG_UTF8);
        cells[c] = value;
        lengths[c] = value ? strlen(value) : 0;
      }
      MemoryContextSwitchTo(outer);
      stop = row(sink, (size_t)columns, cells, lengths) != 0;
      MemoryContextReset(per_row);
    }
    pfree(cells);
    pfree(lengths);
    SPI_freetuptable(SPI_tuptable);
  }
  MemoryContextDelete(per_row);
}

static const char* spi_query(void* self, const char* sql, size_t count, const char* const* params,
                             hv_pushed_row_fn row, void* sink) {
  SpiSource* source = (SpiSource*)self;
  if (source->error) return source->error->message;
  if (count > MAX_PARAMS) return "too many parameters";
  PG_TRY();
  {
    Oid types[MAX_PARAMS];
    Datum values[MAX_PARAMS];
    size_t i;
    Portal cursor;
    for (i = 0; i < count; i++) {
      types[i] = TEXTOID;
      values[i] = CStringGetTextDatum(pg_any_to_server(params[i], (int)strlen(params[i]), PG_UTF8));
    }
    cursor = SPI_cursor_open_with_args(NULL, pg_any_to_server(sql, (int)strlen(sql), PG_UTF8),
                                       (int)count, types, values, NULL, true, 0);
    hand_over_rows(cursor, row, sink);
    SPI_cursor_close(cursor);
  }
  PG_CATCH();
  {
    MemoryContextSwitchTo(source->caller);
    source->error = CopyErrorData();
    FlushErrorState();
  }
  PG_END_TRY();
  return source->error ? source->error->message : NULL;
}

/* Raises what a query raised, else the library's failure. */
static void check_copy(hv_status status, const SpiSource* source, const char* schema) {
  if (source->error) ReThrowError(source->error);
  if (status == HV_E_NOT_FOUND) {
    ereport(ERROR, (errcode(ERRCODE_UNDEFINED_TABLE),
                    errmsg("no holiday tables in schema \"%s\"", schema),
                    errhint("Copy a database into it with: hvcal db push FILE postgresql://...")));
  }
  hvpg_check(status);
}

hv_pushed_version hvpg_sql_version(const char* schema) {
  SpiSource source = {CurrentMemoryContext, NULL};
  hv_pushed_source feed = {&source, spi_query};
  hv_pushed_version version;
  hv_status status;
  SPI_connect();
  status = hv_pushed_version_get(&feed, pg_server_to_any(schema, (int)strlen(schema), PG_UTF8),
                                 &version);
  check_copy(status, &source, schema);
  SPI_finish();
  return version;
}

void hvpg_sql_identity(const char* schema, const hv_pushed_version* version, char* out,
                       size_t size) {
  snprintf(out, size, "sql:%u:%s:%lld:%lld", MyDatabaseId, schema, (long long)version->number,
           (long long)version->pushed_at);
}

/* The copy's settings for the copy alone, saved as a function's own settings are (and so
** allowed in a parallel worker too); the library checks them before it copies. */
static int fix_settings(const char* schema) {
  int level = NewGUCNestLevel();
  StringInfoData path;
  initStringInfo(&path);
  appendStringInfoString(&path, "pg_catalog, \"");
  for (const char* c = schema; *c; c++) {
    if (*c == '"') appendStringInfoChar(&path, '"');
    appendStringInfoChar(&path, *c);
  }
  appendStringInfoString(&path, "\", pg_temp");
  (void)set_config_option("search_path", path.data, PGC_USERSET, PGC_S_SESSION, GUC_ACTION_SAVE,
                          true, 0, false);
  for (size_t i = 0; i < lengthof(copy_settings); i++) {
    (void)set_config_option(copy_settings[i][0], copy_settings[i][1], PGC_USERSET, PGC_S_SESSION,
                            GUC_ACTION_SAVE, true, 0, false);
  }
  pfree(path.data);
  return level;
}

void hvpg_sql_copy(const char* schema, const hv_pushed_version* version, const char* path) {
  SpiSource source = {CurrentMemoryContext, NULL};
  hv_pushed_source feed = {&source, spi_query};
  hv_pushed_version copied;
  hv_status status;
  int level = fix_settings(schema);
  SPI_connect();
  status = hv_pushed_copy(&feed, pg_server_to_any(schema, (int)strlen(schema), PG_UTF8),
                          pg_server_to_any(path, (int)strlen(path), PG_UTF8), &copied);
  SPI_finish();
  AtEOXact_GUC(true, level);
  check_copy(status, &source, schema);
  /* One snapshot for the version asked and the copy: they differ only if that broke. */
  if (copied.number != version->number || copied.pushed_at != version->pushed_at) {
    unlink(path);
    ereport(ERROR, (errcode(ERRCODE_INTERNAL_ERROR),
                    errmsg("hvcalendar: schema \"%s\" changed its version during the copy",
                           schema)));
  }
}
