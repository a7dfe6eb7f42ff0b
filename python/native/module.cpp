// hvcalendar._native: the library's hv_* interface for the hvcalendar package.
#include <pybind11/pybind11.h>

#include "days.h"
#include "handles.h"

PYBIND11_MODULE(_native, m) {
  m.doc() = "The hv_* interface of libhvcalendar; use the hvcalendar package.";
  hvpy::ImportDates();
  hvpy::BindHandles(m);
}
