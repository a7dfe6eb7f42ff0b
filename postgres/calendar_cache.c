/* Each backend opens the data named by hvcalendar.database once, and compiles a key's
** calendar on its first use (and its running count of working days when a call site has
** counted many rows by it). Once per statement it asks whether the setting or the data's
** version changed (a file's identity, or the pushed version of the tables): if so,
** everything is dropped and opened again. */
#include "postgres.h"

#include "lib/stringinfo.h"

#include <ctype.h>
#include <sys/stat.h>

#include "access/xact.h"
#include "mb/pg_wchar.h"
#include "nodes/primnodes.h"
#include "storage/proc.h"
#include "utils/hsearch.h"
#include "utils/memutils.h"

#include "calendar_cache.h"
#include "pushed_copies.h"
#include "settings.h"
#include "sql_source.h"
#include "status.h"

typedef struct KeyEntry {
  char key[HVPG_KEY_BYTES]; /* as the query gave it (a key or a name), UTF-8 */
  hv_calendar* calendar;
  HvpgCountTable* counts;
  bool counts_tried; /* the table was asked for: filled, or NULL for good */
} KeyEntry;

static hv_db* open_db = NULL;
static HTAB* calendars = NULL;
static char opened_identity[MAXPGPATH + 128];
HvpgChecked hvpg_checked = {1, -1, InvalidLocalTransactionId, 0};

static void drop_all(void) {
  if (calendars) {
    HASH_SEQ_STATUS scan;
    KeyEntry* entry;
    hash_seq_init(&scan, calendars);
    while ((entry = hash_seq_search(&scan)) != NULL) {
      hv_calendar_close(entry->calendar);
      if (entry->counts) pfree(entry->counts);
    }
    hash_destroy(calendars);
    calendars = NULL;
  }
  hv_db_close(open_db);
  open_db = NULL;
  opened_identity[0] = '\0';
  hvpg_checked.generation++;
}

/* A file's identity: a replaced or rewritten file gives another. */
static void file_identity(const char* path, char* out, size_t size) {
  struct stat st;
  if (stat(path, &st) != 0) {
    snprintf(out, size, "missing");
    return;
  }
  snprintf(out, size, "file:%lu:%lu:%lld:%lld.%09ld", (unsigned long)st.st_dev,
           (unsigned long)st.st_ino, (long long)st.st_size, (long long)st.st_mtim.tv_sec,
           st.st_mtim.tv_nsec);
}

#define MAX_LIST 16

/* hvcalendar.database as a comma-separated list of files, later over earlier (a company's
** layer over the shipped data): its parts, trimmed, palloc'd. */
static int split_list(const char* setting, char** parts) {
  int n = 0;
  const char* start = setting;
  for (;;) {
    const char* comma = strchr(start, ',');
    const char* end = comma ? comma : start + strlen(start);
    while (start < end && isspace((unsigned char)*start)) start++;
    while (end > start && isspace((unsigned char)end[-1])) end--;
    if (n == MAX_LIST) ereport(ERROR, (errmsg("hvcalendar.database: more than %d databases", MAX_LIST)));
    parts[n++] = pnstrdup(start, end - start);
    if (!comma) return n;
    start = comma + 1;
  }
}

static hv_db* open_file(const char* path) {
  hv_db* db = NULL;
  char* parts[MAX_LIST];
  const char* utf8[MAX_LIST];
  int n;
  if (!strchr(path, ',')) {
    hvpg_check(hv_db_open(pg_server_to_any(path, (int)strlen(path), PG_UTF8), NULL, 0, &db));
    return db;
  }
  n = split_list(path, parts);
  for (int i = 0; i < n; i++) {
    if (strncmp(parts[i], "sql:", 4) == 0) {
      ereport(ERROR, (errmsg("hvcalendar.database: a list holds files only, not %s", parts[i])));
    }
    utf8[i] = pg_server_to_any(parts[i], (int)strlen(parts[i]), PG_UTF8);
  }
  hvpg_check(hv_db_open_list(utf8, (size_t)n, NULL, 0, &db));
  return db;
}

static void open_data(const char* identity, hv_db* db) {
  HASHCTL ctl;
  open_db = db;
  memset(&ctl, 0, sizeof ctl);
  ctl.keysize = HVPG_KEY_BYTES;
  ctl.entrysize = sizeof(KeyEntry);
  calendars = hash_create("hvcalendar calendars", 64, &ctl, HASH_ELEM | HASH_STRINGS);
  strlcpy(opened_identity, identity, sizeof opened_identity);
}

/* Whether this statement has looked at the setting and the data's version already, with
** nothing changed since: the check of every row but a statement's first. */
static inline bool checked_in_this_statement(void) {
  return open_db && hvpg_checked.changes == hvpg_database_changes &&
         hvpg_checked.lxid == MyProc->lxid &&
         hvpg_checked.statement == GetCurrentStatementStartTimestamp();
}

static void refresh(void) {
  char identity[sizeof opened_identity];
  const char* schema;
  bool pushed;
  hv_pushed_version version;
  if (checked_in_this_statement()) return;
  if (hvpg_checked.lxid != MyProc->lxid ||
      hvpg_checked.statement != GetCurrentStatementStartTimestamp()) {
    hvpg_statement++;
  }
  pushed = hvpg_sql_schema(hvpg_database, &schema);
  if (pushed) {
    version = hvpg_sql_version(schema);
    hvpg_sql_identity(schema, &version, identity, sizeof identity);
  } else if (strchr(hvpg_database, ',')) {
    /* A list: every file's identity, so that replacing any of them opens the list again. */
    char* parts[MAX_LIST];
    int n = split_list(hvpg_database, parts);
    size_t used = 0;
    identity[0] = '\0';
    for (int i = 0; i < n && used + 1 < sizeof identity; i++) {
      char one[MAXPGPATH];
      file_identity(parts[i], one, sizeof one);
      used += strlcpy(identity + used, i ? "|" : "", sizeof identity - used);
      if (used < sizeof identity) used += strlcpy(identity + used, one, sizeof identity - used);
    }
  } else {
    file_identity(hvpg_database, identity, sizeof identity);
  }
  if (!open_db || hvpg_checked.changes != hvpg_database_changes ||
      strcmp(identity, opened_identity) != 0) {
    drop_all();
    hvpg_checked.changes = -1;
    open_data(identity, pushed ? hvpg_open_pushed(schema, &version) : open_file(hvpg_database));
    hvpg_checked.changes = hvpg_database_changes;
  }
  hvpg_checked.lxid = MyProc->lxid;
  hvpg_checked.statement = GetCurrentStatementStartTimestamp();
}

static KeyEntry* entry_of(const char* key) {
  bool found;
  KeyEntry* entry = hash_search(calendars, key, HASH_FIND, NULL);
  hv_calendar* calendar = NULL;
  const char* found_key = NULL;
  if (entry) return entry;
  if (strchr(key, '+')) {
    /* A joint calendar, KEY+KEY[+KEY...]: each member is a key or a name, as alone. */
    StringInfoData joint;
    char* members = pstrdup(key);
    char* rest = members;
    bool first = true;
    initStringInfo(&joint);
    for (;;) {
      char* plus = strchr(rest, '+');
      if (plus) *plus = '\0';
      found_key = rest; /* an empty member: the library names the fault */
      if (*rest) hvpg_check(hv_db_find_key(open_db, rest, &found_key));
      appendStringInfo(&joint, "%s%s", first ? "" : "+", found_key);
      first = false;
      if (!plus) break;
      rest = plus + 1;
    }
    hvpg_check(hv_calendar_open(open_db, joint.data, NULL, &calendar));
  } else {
    hvpg_check(hv_db_find_key(open_db, key, &found_key));
    hvpg_check(hv_calendar_open(open_db, found_key, NULL, &calendar));
  }
  entry = hash_search(calendars, key, HASH_ENTER, &found);
  entry->calendar = calendar;
  entry->counts = NULL;
  entry->counts_tried = false;
  return entry;
}

void hvpg_take_count_table(HvpgCallSite* site) {
  KeyEntry* entry = (KeyEntry*)site->entry;
  if (!entry->counts_tried) {
    entry->counts_tried = true;
    entry->counts = hvpg_count_table_build(entry->calendar);
  }
  site->counts = entry->counts;
}

/* Whether argument `argno` of the call is a constant of the query, the same at every call
** of this call site (a parameter is not: a PL/pgSQL expression keeps its call site while
** its variables change). */
static bool constant_arg(FunctionCallInfo fcinfo, int argno) {
  Node* expr = fcinfo->flinfo->fn_expr;
  List* args;
  if (!expr || !IsA(expr, FuncExpr)) return false;
  args = ((FuncExpr*)expr)->args;
  return argno < list_length(args) && IsA(list_nth(args, argno), Const);
}

const hv_calendar* hvpg_calendar_lookup(FunctionCallInfo fcinfo, int argno) {
  HvpgCallSite* site = (HvpgCallSite*)fcinfo->flinfo->fn_extra;
  text* key_text;
  const char* given;
  int length;
  char* key;
  KeyEntry* entry;

  refresh();
  key_text = PG_GETARG_TEXT_PP(argno);
  given = VARDATA_ANY(key_text);
  length = (int)VARSIZE_ANY_EXHDR(key_text);
  if (site && site->generation == hvpg_checked.generation && site->key_length == length &&
      memcmp(site->key, given, length) == 0) {
    return site->calendar;
  }
  key = pg_server_to_any(given, length, PG_UTF8);
  if (key == given) key = pnstrdup(given, length);
  if (strlen(key) >= HVPG_KEY_BYTES) {
    /* No key is this long: quote its start only, cut between two characters. */
    int shown = pg_mbcliplen(given, length, 64);
    ereport(ERROR, (errcode(ERRCODE_UNDEFINED_OBJECT),
                    errmsg("no key \"%.*s...\" (%d bytes)", shown, given, length)));
  }
  if (!site) {
    site = MemoryContextAllocZero(fcinfo->flinfo->fn_mcxt, sizeof(HvpgCallSite));
    site->constant_key = constant_arg(fcinfo, argno);
    fcinfo->flinfo->fn_extra = site;
  }
  site->generation = 0;
  entry = entry_of(key);
  site->entry = entry;
  site->calendar = entry->calendar;
  site->counts = entry->counts;
  site->counted = 0;
  if (length < HVPG_KEY_BYTES) {
    memcpy(site->key, given, length);
    site->key_length = length;
    site->generation = hvpg_checked.generation;
  }
  return site->calendar;
}
