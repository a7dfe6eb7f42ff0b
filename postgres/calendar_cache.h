/* The open holiday data of this backend and the calendars compiled from it. */
#ifndef HVPG_CALENDAR_CACHE_H
#define HVPG_CALENDAR_CACHE_H

#include "postgres.h"

#include "access/xact.h"
#include "fmgr.h"
#include "storage/proc.h"

#include "hvcalendar/calendar.h"
#include "count_table.h"
#include "settings.h"

/* Keys are short; a country's or region's name in UTF-8 may take a few words. */
#define HVPG_KEY_BYTES 256

/* What a call site (fn_extra) remembers of its last key. */
typedef struct HvpgCallSite {
  uint64 generation;  /* of the open data its calendar belongs to; 0 for none */
  bool constant_key;  /* the argument is a constant: every call gives the same key */
  const hv_calendar* calendar;
  const HvpgCountTable* counts; /* the calendar's running count, once it has one */
  uint32 counted;               /* rows counted by the calendar since the key was taken */
  void* entry;                  /* the cache's entry of the key */
  int key_length;
  char key[HVPG_KEY_BYTES];
} HvpgCallSite;

/* What the cache checked last: the open data (its generation, bumped whenever it is
** dropped, and the setting's changes it was opened at) and the statement it did so in. */
typedef struct HvpgChecked {
  uint64 generation;
  int changes;
  LocalTransactionId lxid;
  TimestampTz statement;
} HvpgChecked;
extern HvpgChecked hvpg_checked;

/* hvpg_calendar's work for a statement's first call, a key that is no constant, or data
** that changed. */
const hv_calendar* hvpg_calendar_lookup(FunctionCallInfo fcinfo, int argno);

/* Asks for the running count of the site's calendar (filled on the first ask of any site
** with that calendar in this backend and data version) and takes it into site->counts. */
void hvpg_take_count_table(HvpgCallSite* site);

/* The calendar of the key in argument `argno`: compiled once per backend and data
** version, remembered by the call site. Raises an ERROR for an unknown key or data that
** cannot be opened. A query asks once a row; after its first, a constant key of a call
** site whose data is still the open one, in the same statement with the same setting, is
** answered here. */
static inline const hv_calendar* hvpg_calendar(FunctionCallInfo fcinfo, int argno) {
  const HvpgCallSite* site = (const HvpgCallSite*)fcinfo->flinfo->fn_extra;
  if (site && site->constant_key && site->generation == hvpg_checked.generation &&
      hvpg_checked.changes == hvpg_database_changes && hvpg_checked.lxid == MyProc->lxid &&
      hvpg_checked.statement == GetCurrentStatementStartTimestamp()) {
    return site->calendar;
  }
  return hvpg_calendar_lookup(fcinfo, argno);
}

#endif
