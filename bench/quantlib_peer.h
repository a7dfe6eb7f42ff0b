// QuantLib's calendars as the peer of the hv_* questions (Russia, Germany's settlement
// calendar), behind plain functions so that only one file sees QuantLib's headers. Built
// without QuantLib, Available() is false and the peer's benches are left out.
#pragma once

#include <cstdint>

#include "hvcalendar/calendar.h"

namespace hvbench::quantlib {

bool Available();
// "RU" or "DE"; any other key has no peer.
bool HasCalendar(const char* key);
// The calls below take a key that HasCalendar accepted.
bool IsBusinessDay(const char* key, hv_day d);
// Working days of first..last, both included.
int64_t BusinessDaysBetween(const char* key, hv_day first, hv_day last);
hv_day Advance(const char* key, hv_day from, int64_t n);
hv_day Adjust(const char* key, hv_day d, hv_convention c);

}  // namespace hvbench::quantlib
