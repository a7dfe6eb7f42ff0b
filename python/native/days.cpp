// Date conversion without a C call into the library: the civil-calendar arithmetic of
// days since 1970-01-01 (Howard Hinnant's algorithms).
#include "days.h"

#include <datetime.h>

#include <string>

namespace hvpy {

namespace {

constexpr int64_t kNaT = INT64_MIN;  // numpy's not-a-time

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

[[noreturn]] void Throw(PyObject* type, const std::string& message) {
  PyErr_SetString(type, message.c_str());
  throw py::error_already_set();
}

// Exactly YYYY-MM-DD; the library checks that the date exists.
hv_day DayOfIso(py::handle text) {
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
  const int y = size == 10 && s[4] == '-' && s[7] == '-' ? digits(0, 4) : -1;
  const int m = y >= 0 ? digits(5, 2) : -1, d = m >= 0 ? digits(8, 2) : -1;
  hv_day out = 0;
  if (d < 0) Throw(PyExc_ValueError, "not an ISO date (YYYY-MM-DD): '" + std::string(s) + "'");
  if (hv_day_from_ymd(y, m, d, &out) != HV_OK) {
    Throw(PyExc_ValueError, std::string(hv_last_error()) + ": '" + s + "'");
  }
  return out;
}

}  // namespace

void ImportDates() {
  PyDateTime_IMPORT;
  if (!PyDateTimeAPI) throw py::error_already_set();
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

hv_day DayOf(py::handle value) {
  PyObject* o = value.ptr();
  if (PyDate_Check(o)) {
    // datetime.date starts at year 1, before the library's range: let the library say so.
    const int64_t days = DaysFromCivil(PyDateTime_GET_YEAR(o), PyDateTime_GET_MONTH(o),
                                       PyDateTime_GET_DAY(o));
    return static_cast<hv_day>(days < HV_DAY_MIN ? HV_DAY_MIN - 1 : days);
  }
  if (PyUnicode_Check(o)) return DayOfIso(value);
  // The rest (numpy.datetime64) goes through Python: rare, and numpy stays optional.
  const int64_t days = py::module_::import("hvcalendar._dates")
                           .attr("day_number_of_other")(value)
                           .cast<int64_t>();
  if (days < HV_DAY_MIN || days > HV_DAY_MAX) return HV_DAY_MIN - 1;
  return static_cast<hv_day>(days);
}

py::object DateOf(hv_day d) {
  int y = 0, m = 0, day = 0;
  CivilFromDays(d, y, m, day);
  PyObject* date = PyDate_FromDate(y, m, day);
  if (!date) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(date);
}

}  // namespace hvpy
