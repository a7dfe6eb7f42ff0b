/* The module: its magic block and the settings. */
#include "postgres.h"

#include "fmgr.h"
#include "miscadmin.h"
#include "utils/guc.h"
#include "utils/memutils.h"

#include "settings.h"

PG_MODULE_MAGIC;

char* hvpg_database = NULL;
int hvpg_database_changes = 0;
int hvpg_outside_data = HVPG_OUTSIDE_ERROR;

static const struct config_enum_entry outside_data_options[] = {
    {"error", HVPG_OUTSIDE_ERROR, false},
    {"warning", HVPG_OUTSIDE_WARNING, false},
    {NULL, 0, false}};

void _PG_init(void);

static void database_assigned(const char* value, void* extra) {
  (void)value;
  (void)extra;
  hvpg_database_changes++;
}

void _PG_init(void) {
  /* The holiday database installed with the extension, in the server's share directory. */
  char share[MAXPGPATH];
  char* installed = MemoryContextAlloc(TopMemoryContext, MAXPGPATH);
  get_share_path(my_exec_path, share);
  snprintf(installed, MAXPGPATH, "%s/hvcalendar/holidays.hdb", share);

  /* Superuser only: it names a file the server opens. */
  DefineCustomStringVariable(
      "hvcalendar.database",
      "The holiday database: a file, or sql: (or sql:SCHEMA) for this database's holiday tables.",
      NULL, &hvpg_database, installed, PGC_SUSET, 0, NULL, database_assigned, NULL);
  /* The built-in default alone was taken: either nothing chose a database, or a value set
  ** before the module loaded was refused and took the DBA's choice with it. */
  if (hvpg_database_changes == 1) hvpg_restore_database_setting();
  DefineCustomEnumVariable(
      "hvcalendar.outside_data",
      "What a question reaching past the years of the data gives: error or warning.", NULL,
      &hvpg_outside_data, HVPG_OUTSIDE_ERROR, outside_data_options, PGC_USERSET, 0, NULL, NULL,
      NULL);
  MarkGUCPrefixReserved("hvcalendar");
}
