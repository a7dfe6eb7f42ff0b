// hvcalendar._native: the library's calendar.hpp for the hvcalendar package.
#include <pybind11/pybind11.h>

#include "bindings.h"
#include "days.h"
#include "status.h"

PYBIND11_MODULE(_native, m) {
  m.doc() = "libhvcalendar's databases and calendars; use the hvcalendar package.";
  hvpy::ImportDates();
  hvpy::RegisterErrors();
  hvpy::BindDatabase(m);
  hvpy::CalendarClass calendar = hvpy::BindCalendar(m);
  hvpy::BindBatches(m, calendar);
  hvpy::BindFastCalls(calendar);
  hvpy::BindSessions(m, calendar);
}
