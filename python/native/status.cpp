#include "status.h"

#include <string>
#include <utility>

#include "hvcalendar/calendar.hpp"

namespace hvpy {

using detail::OutsideDataNotice;

namespace {

using hvcalendar::Status;

// The notice of the calling thread's last question, and the gap it is about; whether there
// is one, read first: most questions leave none.
thread_local OutsideDataNotice tOutsideData;
thread_local bool tNoticed = false;

// The classes live in hvcalendar._errors; looked up only when something goes wrong.
py::object ErrorClass(const char* name) {
  return py::module_::import("hvcalendar._errors").attr(name);
}

const char* ClassNameOf(Status status) {
  switch (status) {
    case Status::argument: return "ArgumentError";
    case Status::not_found: return "UnknownKeyError";
    case Status::store: return "StoreError";
    case Status::data: return "DataError";
    case Status::limit: return "LimitError";
    default: return "InternalError";
  }
}

// A module's namespace (its __dict__), imported once and kept for the life of the process.
PyObject* NamespaceOf(const char* name) {
  PyObject* module = PyImport_ImportModule(name);
  if (!module) throw py::error_already_set();
  return PyModule_GetDict(module);  // borrowed from the module, which is never let go
}

PyObject* Interned(const char* text) {
  PyObject* s = PyUnicode_InternFromString(text);
  if (!s) throw py::error_already_set();
  return s;
}

// Whether hvcalendar._errors._warn would return at once for `key` (a gap, or "provisional "
// and a key's provisional years): the warning filters hold the very entries it saw last,
// and the key is among the ones warned of since. Anything else, or any doubt, is for _warn
// to decide.
bool WarnedAlready(PyObject* key) {
  static PyObject* const errors = NamespaceOf("hvcalendar._errors");
  static PyObject* const warnedName = Interned("_warned_gaps");
  static PyObject* const thenName = Interned("_filters_then");
  static PyObject* const warningsName = Interned("warnings");
  static PyObject* const filtersName = Interned("filters");
  PyObject* warned = PyDict_GetItemWithError(errors, warnedName);
  PyObject* then = PyDict_GetItemWithError(errors, thenName);
  PyObject* warnings = PyDict_GetItemWithError(errors, warningsName);
  if (!warned || !then || !warnings || !PyModule_Check(warnings)) {
    PyErr_Clear();
    return false;
  }
  PyObject* filters = PyDict_GetItemWithError(PyModule_GetDict(warnings), filtersName);
  if (!filters) {
    PyErr_Clear();
    return false;
  }
  if (!PyList_CheckExact(filters) || !PyList_CheckExact(then) || !PyAnySet_CheckExact(warned) ||
      PyList_GET_SIZE(filters) != PyList_GET_SIZE(then)) {
    return false;
  }
  // The same entries are equal lists; equal ones that are not the same go the long way.
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(filters); ++i) {
    if (PyList_GET_ITEM(filters, i) != PyList_GET_ITEM(then, i)) return false;
  }
  const int in = PySet_Contains(warned, key);
  if (in < 0) PyErr_Clear();
  return in == 1;
}

void WarnOne(const char* function, const std::string& message, const std::string& names,
             PyObject* key) {
  if (message.empty() || WarnedAlready(key)) return;
  // hvcalendar._errors keeps the gaps already warned of (one warning per gap and process)
  // and blames the caller's line outside the package.
  py::module_::import("hvcalendar._errors").attr(function)(message, names);
}

}  // namespace

void Raise(const char* name, const std::string& message) {
  py::object error = ErrorClass(name)(message);
  PyErr_SetObject(error.get_type().ptr(), error.ptr());
  throw py::error_already_set();
}

void SetError(const hvcalendar::Error& e) {
  if (e.status() == Status::no_memory) {
    PyErr_NoMemory();
    return;
  }
  try {
    Raise(ClassNameOf(e.status()), e.what());
  } catch (py::error_already_set& raised) {
    raised.restore();
  }
}

void SetCurrentError() {
  try {
    throw;
  } catch (py::error_already_set& e) {
    e.restore();
  } catch (const py::builtin_exception& e) {
    e.set_error();
  } catch (const hvcalendar::Error& e) {
    SetError(e);
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& e) {
    PyErr_SetString(PyExc_RuntimeError, e.what());
  }
}

void RegisterErrors() {
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const hvcalendar::Error& e) {
      SetError(e);
    }
  });
}

void NoteOutsideData(const std::string& message, const std::string& gap) {
  tOutsideData.message = message;
  tOutsideData.gap = gap;
  tNoticed = true;
}

void NoteProvisional(const std::string& message, const std::string& years) {
  tOutsideData.provisional = message;
  tOutsideData.provisionalYears = years;
  tNoticed = true;
}

void WarnOfNotes(hv_status notes, const HeldCalendar& cal) {
  const bool outside = (notes & HV_OUTSIDE_DATA) != 0, provisional = (notes & HV_PROVISIONAL) != 0;
  if ((!outside || WarnedAlready(cal.gapKey())) && (!provisional || WarnedAlready(cal.provisionalKey()))) {
    return;
  }
  // Both texts first: a warning runs Python code, which may ask the library again.
  const std::string outsideText = outside ? hv_last_notice(HV_OUTSIDE_DATA) : "";
  const std::string provisionalText = provisional ? hv_last_notice(HV_PROVISIONAL) : "";
  WarnOne("_warn_outside_data", outsideText, cal.gap(), cal.gapKey());
  WarnOne("_warn_provisional", provisionalText, cal.provisionalYears(), cal.provisionalKey());
}

bool BatchNotices::Keeps(std::optional<bool>& keep, PyObject* key) const {
  // Without the GIL the warned gaps are not to be read; with it they do not change until Warn.
  if (!keep) keep = unlocked_ || !WarnedAlready(key);
  return *keep;
}

void BatchNotices::Note(hv_status status) {
  if (status == HV_OK) [[likely]] return;
  if (status < HV_OK) throw hvcalendar::Error(static_cast<Status>(status), hv_last_error());
  if ((status & HV_OUTSIDE_DATA) && Keeps(keepOutside_, cal_.gapKey())) {
    outside_ = hv_last_notice(HV_OUTSIDE_DATA);
  }
  if ((status & HV_PROVISIONAL) && Keeps(keepProvisional_, cal_.provisionalKey())) {
    provisional_ = hv_last_notice(HV_PROVISIONAL);
  }
}

void BatchNotices::Warn() const {
  // A text not kept was of a gap warned of already, with the GIL held all along.
  WarnOne("_warn_outside_data", outside_, cal_.gap(), cal_.gapKey());
  WarnOne("_warn_provisional", provisional_, cal_.provisionalYears(), cal_.provisionalKey());
}

namespace detail {

bool Noticed() { return tNoticed; }

OutsideDataNotice TakeOutsideData() {
  tNoticed = false;
  return std::exchange(tOutsideData, {});
}

void Warn(const OutsideDataNotice& notice) {
  if (!notice.message.empty()) {
    WarnOne("_warn_outside_data", notice.message, notice.gap, py::str(notice.gap).ptr());
  }
  if (!notice.provisional.empty()) {
    WarnOne("_warn_provisional", notice.provisional, notice.provisionalYears,
            py::str("provisional " + notice.provisionalYears).ptr());
  }
}

}  // namespace detail

}  // namespace hvpy
