// Python's date-likes as hv_day and back.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>

#include "hvcalendar/calendar.h"

namespace hvpy {

namespace py = pybind11;

// datetime.date (and datetime.datetime: its date), 'YYYY-MM-DD', or whatever the
// package's hook takes (numpy.datetime64). Raises TypeError or ValueError otherwise.
hv_day DayOf(py::handle value);
// A day number from outside (an int64 of datetime64[D]) as hv_day; ValueError for NaT or
// a day outside 0100-01-01 .. 9999-12-31. `what` and `index` name it in the message.
hv_day CheckedDay(int64_t days, const char* what, size_t index);
py::object DateOf(hv_day d);
// Called once at import: the datetime C API.
void ImportDates();

}  // namespace hvpy
