// A calendar as CalendarBase holds it: the library's, with the names its warnings go by.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "hvcalendar/calendar.hpp"

namespace hvpy {

namespace py = pybind11;

class HeldCalendar : public hvcalendar::Calendar {
 public:
  explicit HeldCalendar(hvcalendar::Calendar calendar);

  // "RU 2002-2040": the key and the years its data covers. Its notices beyond them are
  // worded in more than one way, and warned of once for all.
  const std::string& gap() const { return gap_; }
  // "RU 2027-2040": the key and its provisional years.
  const std::string& provisionalYears() const { return provisionalYears_; }
  // The two as hvcalendar._errors records them warned of ("RU 2002-2040" and
  // "provisional RU 2027-2040"), made once: a notice is checked against them on every answer.
  PyObject* gapKey() const { return gapKey_.ptr(); }
  PyObject* provisionalKey() const { return provisionalKey_.ptr(); }

 private:
  std::string gap_, provisionalYears_;
  py::str gapKey_, provisionalKey_;
};

}  // namespace hvpy
