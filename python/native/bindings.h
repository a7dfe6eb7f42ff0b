// The parts of hvcalendar._native: calendar.hpp's Database and Calendar, as Python sees
// them.
#pragma once

#include <pybind11/pybind11.h>

#include <array>
#include <string>

#include "held_calendar.h"
#include "hvcalendar/calendar.hpp"

namespace hvpy {

namespace py = pybind11;

using CalendarClass = py::class_<HeldCalendar>;

// A convention's name in any spelling the library reads ("modified-following", numpy's
// "modifiedfollowing", "forward"); with allowRaise, numpy's "raise" too, which gives
// unadjusted and sets *raise. ArgumentError (a ValueError) naming the choices otherwise.
hvcalendar::Convention ConventionOf(const std::string& name, bool allowRaise = false,
                                    bool* raise = nullptr);

// A week as Python shows it: "1111100", Monday first, 1 for a working day.
inline std::string WeekText(const std::array<bool, 7>& week) {
  std::string text;
  for (bool working : week) text += working ? '1' : '0';
  return text;
}

void BindDatabase(py::module_& m);
CalendarClass BindCalendar(py::module_& m);
void BindBatches(py::module_& m, CalendarClass& calendar);
// count, counts, is_working_day, is_day_off, add, adjust, next/prev_working_day and a day's
// holiday, without pybind11's dispatch.
void BindFastCalls(CalendarClass& calendar);
void BindSessions(py::module_& m, CalendarClass& calendar);

}  // namespace hvpy
