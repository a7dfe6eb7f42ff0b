#include "status.h"

#include <string>
#include <utility>

#include "hvcalendar/calendar.hpp"

namespace hvpy {

namespace {

using hvcalendar::Status;

thread_local std::string tOutsideData;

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

void RegisterErrors() {
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const hvcalendar::Error& e) {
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
  });
}

void NoteOutsideData(const std::string& message) { tOutsideData = message; }

namespace detail {

std::string TakeOutsideData() { return std::exchange(tOutsideData, {}); }

void Warn(const std::string& notice, int stacklevel) {
  if (notice.empty()) return;
  const py::object category = ErrorClass("OutsideDataWarning");
  if (PyErr_WarnEx(category.ptr(), notice.c_str(), stacklevel) < 0) throw py::error_already_set();
}

}  // namespace detail

}  // namespace hvpy
