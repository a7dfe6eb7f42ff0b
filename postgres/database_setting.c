/* hvcalendar.database as the DBA chose it, when a user's value was refused.
**
** Until the module loads, the server keeps hvcalendar.database as a placeholder that holds
** one value: a user's PGOPTIONS="-c hvcalendar.database=..." replaces the value of
** postgresql.conf or ALTER DATABASE/ROLE ... SET in it. Defining the setting refuses that
** value (the setting is superuser only), which would leave the built-in default; so the
** module reads the DBA's sources again, in the server's own order. Entries of
** pg_db_role_setting were checked when they were made (only a superuser sets a placeholder
** there), as the server assumes at connection. */
#include "postgres.h"

#include "access/genam.h"
#include "access/htup_details.h"
#include "access/table.h"
#include "access/xact.h"
#include "catalog/indexing.h"
#include "catalog/pg_db_role_setting.h"
#include "miscadmin.h"
#include "utils/array.h"
#include "utils/builtins.h"
#include "utils/fmgroids.h"
#include "utils/guc.h"
#include "utils/rel.h"
#include "utils/snapmgr.h"

#include "settings.h"

static const char* const setting_name = "hvcalendar.database";

static void apply(const char* value, GucContext context, GucSource source) {
  (void)set_config_option(setting_name, value, context, source, GUC_ACTION_SET, true, WARNING,
                          false);
}

/* postgresql.conf and the file ALTER SYSTEM writes: their last line for the setting. */
static void apply_files(void) {
  const char* files[] = {ConfigFileName, PG_AUTOCONF_FILENAME};
  const char* chosen = NULL;
  for (int i = 0; i < 2; i++) {
    ConfigVariable* head = NULL;
    ConfigVariable* tail = NULL;
    if (!files[i]) continue;
    (void)ParseConfigFile(files[i], false, NULL, 0, 0, DEBUG1, &head, &tail);
    for (ConfigVariable* item = head; item; item = item->next) {
      if (!item->ignore && item->name && strcmp(item->name, setting_name) == 0) {
        chosen = pstrdup(item->value);
      }
    }
    FreeConfigVariables(head);
  }
  if (chosen) apply(chosen, PGC_SIGHUP, PGC_S_FILE);
}

/* One row of pg_db_role_setting: its value for the setting, if any. */
static void apply_row(Relation settings, Snapshot snapshot, Oid database, Oid role,
                      GucSource source) {
  ScanKeyData keys[2];
  SysScanDesc scan;
  HeapTuple row;
  ScanKeyInit(&keys[0], Anum_pg_db_role_setting_setdatabase, BTEqualStrategyNumber, F_OIDEQ,
              ObjectIdGetDatum(database));
  ScanKeyInit(&keys[1], Anum_pg_db_role_setting_setrole, BTEqualStrategyNumber, F_OIDEQ,
              ObjectIdGetDatum(role));
  scan = systable_beginscan(settings, DbRoleSettingDatidRolidIndexId, true, snapshot, 2, keys);
  while (HeapTupleIsValid(row = systable_getnext(scan))) {
    bool isnull;
    Datum config = heap_getattr(row, Anum_pg_db_role_setting_setconfig,
                                RelationGetDescr(settings), &isnull);
    Datum* items;
    int count;
    if (isnull) continue;
    deconstruct_array(DatumGetArrayTypeP(config), TEXTOID, -1, false, TYPALIGN_INT, &items,
                      NULL, &count);
    for (int i = 0; i < count; i++) {
      char* name;
      char* value;
      ParseLongOption(TextDatumGetCString(items[i]), &name, &value);
      if (value && strcmp(name, setting_name) == 0) apply(value, PGC_SUSET, source);
    }
  }
  systable_endscan(scan);
}

void hvpg_restore_database_setting(void) {
  apply_files();
  /* The catalog is read inside a transaction only (a LOAD or a first call of a function). */
  if (IsUnderPostmaster && IsTransactionState() && OidIsValid(MyDatabaseId)) {
    Relation settings = table_open(DbRoleSettingRelationId, AccessShareLock);
    Snapshot snapshot = RegisterSnapshot(GetCatalogSnapshot(DbRoleSettingRelationId));
    const Oid role = GetSessionUserId();
    apply_row(settings, snapshot, InvalidOid, InvalidOid, PGC_S_GLOBAL);
    apply_row(settings, snapshot, MyDatabaseId, InvalidOid, PGC_S_DATABASE);
    apply_row(settings, snapshot, InvalidOid, role, PGC_S_USER);
    apply_row(settings, snapshot, MyDatabaseId, role, PGC_S_DATABASE_USER);
    UnregisterSnapshot(snapshot);
    table_close(settings, AccessShareLock);
  }
}
