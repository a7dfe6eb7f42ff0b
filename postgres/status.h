/* The library's statuses as SQL errors and warnings. */
#ifndef HVPG_STATUS_H
#define HVPG_STATUS_H

#include "hvcalendar/calendar.h"

/* Raises an ERROR for a status below HV_OK, with the library's message; for
** HV_OUTSIDE_DATA an ERROR or, by hvcalendar.outside_data, one WARNING per statement; for
** HV_PROVISIONAL one WARNING per statement, whatever the setting says. */
void hvpg_raise(hv_status status);

/* The statement being answered, by number: bumped by the calendar cache whenever a call
** comes from another statement than the last. Every answer takes its calendar first, so a
** status that tells of a provisional year always comes after that statement's bump. */
extern uint64_t hvpg_statement;
/* The statement that has given its WARNING of a provisional year. */
extern uint64_t hvpg_provisional_warned;

/* hvpg_raise for any status but HV_OK and a provisional year warned of already in this
** statement: a query asks once a row, and most answers have nothing more to say. */
static inline void hvpg_check(hv_status status) {
  /* One test for both, without a branch on which: the rows of a query come mixed, plain
  ** and provisional, in no order a branch could learn. */
  const hv_status warned = hvpg_provisional_warned == hvpg_statement ? HV_PROVISIONAL : 0;
  if ((status & ~warned) != HV_OK) hvpg_raise(status);
}

/* The library's UTF-8 message in the server's encoding, palloc'd. */
char* hvpg_library_message(void);

#endif
