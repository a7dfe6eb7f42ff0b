/* The library's statuses as SQL errors and warnings. */
#ifndef HVPG_STATUS_H
#define HVPG_STATUS_H

#include "hvcalendar/calendar.h"

/* Raises an ERROR for a status below HV_OK, with the library's message; for
** HV_OUTSIDE_DATA an ERROR or, by hvcalendar.outside_data, one WARNING per statement; for
** HV_PROVISIONAL one WARNING per statement, whatever the setting says. */
void hvpg_check(hv_status status);

/* The library's UTF-8 message in the server's encoding, palloc'd. */
char* hvpg_library_message(void);

#endif
