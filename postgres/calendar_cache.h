/* The open holiday data of this backend and the calendars compiled from it. */
#ifndef HVPG_CALENDAR_CACHE_H
#define HVPG_CALENDAR_CACHE_H

#include "postgres.h"

#include "fmgr.h"

#include "hvcalendar/calendar.h"

/* The calendar of the key in argument `argno`: compiled once per backend and data
** version, remembered by the call site. Raises an ERROR for an unknown key or data that
** cannot be opened. */
const hv_calendar* hvpg_calendar(FunctionCallInfo fcinfo, int argno);

#endif
