// Python's dates as the library's days and back.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>

#include "hvcalendar/calendar.hpp"

namespace hvpy {

namespace py = pybind11;

// One date: datetime.date (a datetime.datetime: its date), 'YYYY-MM-DD', or a
// numpy.datetime64 of any unit (the day it falls on). ArgumentError for a day outside
// 0100-01-01 .. 9999-12-31, TypeError for anything else, ValueError for NaT or a text
// that is no ISO date.
hvcalendar::Day DayOf(py::handle value);
// The same as the library's day number.
hv_day DayNumberOf(py::handle value);
// A day number from outside (an int64 of datetime64[D]) as hv_day; ValueError for NaT or
// a day outside 0100-01-01 .. 9999-12-31. `what` and `index` name it in the message.
hv_day CheckedDay(int64_t days, const char* what, size_t index);
py::object DateOf(hvcalendar::Day d);
// A datetime.date's day (a datetime.datetime's too, telling whether it has a time of day
// other than midnight); none for another object. The day may lie outside the library's range.
struct DateObjectDay {
  int64_t day = 0;
  bool time_of_day = false;
};
std::optional<DateObjectDay> DayOfDateObject(py::handle value);
// The day of a text of exactly YYYY-MM-DD or of a datetime.date (not a datetime.datetime)
// within 0100-01-01 .. 9999-12-31; none for anything else, which may still be a date.
std::optional<hv_day> PlainDay(py::handle value);
// True for a numpy.datetime64 scalar (false while numpy is not loaded).
bool IsDatetime64(py::handle value);
// Called once at import: the datetime C API.
void ImportDates();

}  // namespace hvpy
