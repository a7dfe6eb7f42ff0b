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

namespace detail {

bool Noticed() { return tNoticed; }

OutsideDataNotice TakeOutsideData() {
  tNoticed = false;
  return std::exchange(tOutsideData, {});
}

void Warn(const OutsideDataNotice& notice) {
  if (notice.message.empty() && notice.provisional.empty()) return;
  // hvcalendar._errors keeps the gaps already warned of (one warning per gap and process)
  // and blames the caller's line outside the package.
  py::module_ errors = py::module_::import("hvcalendar._errors");
  if (!notice.message.empty()) errors.attr("_warn_outside_data")(notice.message, notice.gap);
  if (!notice.provisional.empty()) {
    errors.attr("_warn_provisional")(notice.provisional, notice.provisionalYears);
  }
}

}  // namespace detail

}  // namespace hvpy
