// One date at a time: datetime.date, ISO texts and numpy.datetime64 scalars.
#include "days.h"

#include <datetime.h>
#include <pybind11/numpy.h>

#include <chrono>
#include <string>
#include <string_view>

#include "datetime64.h"
#include "day_arrays.h"
#include "status.h"

namespace hvpy {

namespace {

[[noreturn]] void Throw(PyObject* type, const std::string& message) {
  PyErr_SetString(type, message.c_str());
  throw py::error_already_set();
}

// Year, month and day of exactly YYYY-MM-DD; none for another form.
struct IsoText {
  std::string_view text;
  int y = -1, m = -1, d = -1;
  bool ok() const { return d >= 0; }
};

IsoText ReadIso(py::handle text) {
  Py_ssize_t size = 0;
  const char* s = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (!s) throw py::error_already_set();
  auto digits = [&](int from, int count) {
    int value = 0;
    for (int i = from; i < from + count; ++i) {
      if (s[i] < '0' || s[i] > '9') return -1;
      value = value * 10 + (s[i] - '0');
    }
    return value;
  };
  IsoText iso{std::string_view(s, static_cast<size_t>(size))};
  iso.y = size == 10 && s[4] == '-' && s[7] == '-' ? digits(0, 4) : -1;
  iso.m = iso.y >= 0 ? digits(5, 2) : -1;
  iso.d = iso.m >= 0 ? digits(8, 2) : -1;
  return iso;
}

// Exactly YYYY-MM-DD; the library checks that the date exists.
hv_day DayOfIso(py::handle text) {
  const IsoText iso = ReadIso(text);
  hv_day out = 0;
  if (!iso.ok()) Throw(PyExc_ValueError, "not an ISO date (YYYY-MM-DD): '" + std::string(iso.text) + "'");
  if (hv_day_from_ymd(iso.y, iso.m, iso.d, &out) != HV_OK) {
    Throw(PyExc_ValueError, std::string(hv_last_error()) + ": '" + std::string(iso.text) + "'");
  }
  return out;
}

hv_day InRange(int64_t day, py::handle value) {
  if (day < HV_DAY_MIN || day > HV_DAY_MAX) {
    Raise("ArgumentError", "a day outside 0100-01-01 .. 9999-12-31: " + py::str(value).cast<std::string>());
  }
  return static_cast<hv_day>(day);
}

// A datetime64 scalar through numpy's 0-d array of it: the day it falls on.
hv_day DayOfDatetime64Scalar(py::handle value) {
  const py::array a = py::module_::import("numpy").attr("asarray")(value);
  const int64_t ticks = *static_cast<const int64_t*>(a.data());
  if (ticks == kNaT) Throw(PyExc_ValueError, "NaT (not a time) is not a date");
  const std::optional<Datetime64Unit> unit = UnitOf(a.dtype());
  if (!unit) Throw(PyExc_TypeError, "a datetime64 without a unit is not a date");
  const DayOfValue day = DayOfDatetime64(ticks, *unit);
  return InRange(day.in_range ? day.day : HV_DAY_MIN - 1, value);
}

}  // namespace

void ImportDates() {
  PyDateTime_IMPORT;
  if (!PyDateTimeAPI) throw py::error_already_set();
}

std::optional<DateObjectDay> DayOfDateObject(py::handle value) {
  PyObject* o = value.ptr();
  if (!PyDate_Check(o)) return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{year{PyDateTime_GET_YEAR(o)},
                            month{static_cast<unsigned>(PyDateTime_GET_MONTH(o))},
                            day{static_cast<unsigned>(PyDateTime_GET_DAY(o))}};
  // A plain date first: asking whether it is a datetime walks the type's bases.
  const bool timeOfDay = !PyDate_CheckExact(o) && PyDateTime_Check(o) &&
                         (PyDateTime_DATE_GET_HOUR(o) || PyDateTime_DATE_GET_MINUTE(o) ||
                          PyDateTime_DATE_GET_SECOND(o) || PyDateTime_DATE_GET_MICROSECOND(o));
  return DateObjectDay{sys_days{date}.time_since_epoch().count(), timeOfDay};
}

bool IsDatetime64(py::handle value) {
  // A numpy scalar exists only once numpy is loaded: no import for a plain bad argument.
  PyObject* numpy = PyImport_GetModule(py::str("numpy").ptr());
  if (!numpy) {
    if (PyErr_Occurred()) throw py::error_already_set();
    return false;
  }
  const py::object module = py::reinterpret_steal<py::object>(numpy);
  return py::isinstance(value, module.attr("datetime64"));
}

std::optional<hv_day> PlainDay(py::handle value) {
  PyObject* o = value.ptr();
  if (PyUnicode_Check(o)) {
    const IsoText iso = ReadIso(value);
    hv_day out = 0;
    if (iso.ok() && hv_day_from_ymd(iso.y, iso.m, iso.d, &out) == HV_OK) return out;
  } else if (PyDate_CheckExact(o)) {
    const int64_t day = DayOfDateObject(value)->day;
    if (day >= HV_DAY_MIN && day <= HV_DAY_MAX) return static_cast<hv_day>(day);
  }
  return std::nullopt;
}

hv_day CheckedDay(int64_t days, const char* what, size_t index) {
  if (days == kNaT) {
    Throw(PyExc_ValueError, std::string("NaT (not a time) in ") + what + " at index " +
                                std::to_string(index) + ": every date must be a day");
  }
  if (days < HV_DAY_MIN || days > HV_DAY_MAX) {
    Throw(PyExc_ValueError, std::string("a day outside 0100-01-01 .. 9999-12-31 in ") + what +
                                " at index " + std::to_string(index));
  }
  return static_cast<hv_day>(days);
}

hv_day DayNumberOf(py::handle value) {
  if (const std::optional<DateObjectDay> date = DayOfDateObject(value)) return InRange(date->day, value);
  if (PyUnicode_Check(value.ptr())) return DayOfIso(value);
  if (IsDatetime64(value)) return DayOfDatetime64Scalar(value);
  Throw(PyExc_TypeError,
        "expected a date (datetime.date, numpy.datetime64 or 'YYYY-MM-DD'), got " +
            std::string(Py_TYPE(value.ptr())->tp_name) + ": " + py::repr(value).cast<std::string>());
}

hvcalendar::Day DayOf(py::handle value) { return hvcalendar::FromDayNumber(DayNumberOf(value)); }

py::object DateOf(hvcalendar::Day d) {
  const std::chrono::year_month_day ymd{d};
  PyObject* date = PyDate_FromDate(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                                   static_cast<unsigned>(ymd.day()));
  if (!date) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(date);
}

}  // namespace hvpy
