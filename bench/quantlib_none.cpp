// Built without QuantLib (libquantlib0-dev): no peer.
#include "quantlib_peer.h"

namespace hvbench::quantlib {

bool Available() { return false; }
bool HasCalendar(const char*) { return false; }
bool IsBusinessDay(const char*, hv_day) { return false; }
int64_t BusinessDaysBetween(const char*, hv_day, hv_day) { return 0; }
hv_day Advance(const char*, hv_day from, int64_t) { return from; }
hv_day Adjust(const char*, hv_day d, hv_convention) { return d; }

}  // namespace hvbench::quantlib
