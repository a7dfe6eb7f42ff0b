/* Holiday tables pushed into this database (hvcal db push), read through SPI by the
** library's copier. */
#ifndef HVPG_SQL_SOURCE_H
#define HVPG_SQL_SOURCE_H

#include <stdbool.h>
#include <stddef.h>

/* The version table the push keeps beside the holiday tables. */
#define HVPG_VERSION_TABLE "hd_version"

/* Whether the setting names this database's tables ("sql:" or "sql:SCHEMA"); the schema
** is hvcalendar when none is given. */
bool hvpg_sql_schema(const char* setting, const char** schema);

/* The pushed version's identity: another push, schema or database gives another. Raises an
** ERROR when the schema holds no pushed tables. */
void hvpg_sql_identity(const char* schema, char* out, size_t size);

/* The tables of that version as a holiday database file private to the cluster (under
** base/pgsql_tmp, which the server empties when it starts); made once per version and
** shared by the backends. Returns its path. */
const char* hvpg_sql_materialize(const char* schema, const char* identity);

#endif
