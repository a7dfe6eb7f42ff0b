/* The copies of pushed versions, one file per version shared by the cluster's backends. */
#ifndef HVPG_PUSHED_COPIES_H
#define HVPG_PUSHED_COPIES_H

#include "hvcalendar/calendar.h"

/* The copy of the schema's `version` (the one the calling statement sees), opened. Made
** by the first backend that asks, while the others wait for it; the copies of older
** versions are removed once a newer one is in place. */
hv_db* hvpg_open_pushed(const char* schema, const hv_pushed_version* version);

#endif
