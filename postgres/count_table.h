/* A calendar's running count of working days over the days where it answers a count
** plainly (inside its data), filled from the calendar's own answers day by day. A query
** counting over many rows then answers a period there by two lookups instead of a call. */
#ifndef HVPG_COUNT_TABLE_H
#define HVPG_COUNT_TABLE_H

#include "postgres.h"

#include "hvcalendar/calendar.h"

typedef struct HvpgCountTable {
  hv_day before;      /* the day before the first day held: running[0] is 0 */
  hv_day last;        /* the last day held */
  hv_day provisional; /* the first day whose count carries HV_PROVISIONAL; last + 1 if none */
  uint16 running[FLEXIBLE_ARRAY_MEMBER]; /* running[i]: working days from before + 1 to before + i */
} HvpgCountTable;

/* Rows a call site counts by the calendar before it asks for the table: a short query
** never pays for filling one. */
#define HVPG_COUNT_TABLE_AFTER 8192

/* The table of `cal`, in TopMemoryContext (pfree it), or NULL when the calendar has no day
** it answers plainly or memory is short (the calls then answer, as before). */
HvpgCountTable* hvpg_count_table_build(const hv_calendar* cal);

#endif
