/* Holiday tables pushed into this database (hvcal db push), read through SPI by the
** library's copier. */
#ifndef HVPG_SQL_SOURCE_H
#define HVPG_SQL_SOURCE_H

#include <stdbool.h>
#include <stddef.h>

#include "hvcalendar/calendar.h"

/* The version table the push keeps beside the holiday tables. */
#define HVPG_VERSION_TABLE "hd_version"

/* Whether the setting names this database's tables ("sql:" or "sql:SCHEMA"); the schema
** is hvcalendar when none is given. */
bool hvpg_sql_schema(const char* setting, const char** schema);

/* The pushed version the calling statement sees. Raises an ERROR when the schema holds no
** pushed tables. */
hv_pushed_version hvpg_sql_version(const char* schema);

/* The version's identity: another push, schema or database gives another. */
void hvpg_sql_identity(const char* schema, const hv_pushed_version* version, char* out,
                       size_t size);

/* Writes the schema's tables as a holiday database file at `path` (absent), under the
** copy's own settings whatever the session set; raises an ERROR, leaving nothing at `path`,
** when that fails or the tables are not `version`. */
void hvpg_sql_copy(const char* schema, const hv_pushed_version* version, const char* path);

#endif
