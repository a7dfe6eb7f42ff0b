/* The extension's settings (hvcalendar.*), defined when the module loads. */
#ifndef HVPG_SETTINGS_H
#define HVPG_SETTINGS_H

#include <stdbool.h>

/* hvcalendar.database: a holiday database file, or "sql:" / "sql:SCHEMA" for the holiday
** tables of the current database (schema hvcalendar by default). */
extern char* hvpg_database;
/* Bumped by every change of hvcalendar.database, so that the open data is dropped. */
extern int hvpg_database_changes;

/* Applies hvcalendar.database again from postgresql.conf and pg_db_role_setting. */
void hvpg_restore_database_setting(void);

typedef enum { HVPG_OUTSIDE_ERROR, HVPG_OUTSIDE_WARNING } HvpgOutsideData;
extern int hvpg_outside_data;

#endif
