#include "status.h"

#include <string>

namespace hvpy {

namespace {

// The classes live in hvcalendar._errors; looked up only when something goes wrong.
py::object ErrorClass(const char* name) {
  return py::module_::import("hvcalendar._errors").attr(name);
}

const char* ClassNameOf(hv_status status, NotFound notFound) {
  switch (status) {
    case HV_E_ARGUMENT: return "ArgumentError";
    case HV_E_NOT_FOUND: return notFound == NotFound::Key ? "UnknownKeyError" : "DatabaseNotFoundError";
    case HV_E_STORE: return "StoreError";
    case HV_E_DATA: return "DataError";
    case HV_E_LIMIT: return "LimitError";
    default: return "InternalError";
  }
}

}  // namespace

void Check(hv_status status, int stacklevel, NotFound notFound) {
  if (status == HV_OK) return;
  const std::string message = hv_last_error();
  if (status == HV_OUTSIDE_DATA) {
    py::object category = ErrorClass("OutsideDataWarning");
    if (PyErr_WarnEx(category.ptr(), message.c_str(), stacklevel) < 0) {
      throw py::error_already_set();
    }
    return;
  }
  if (status == HV_E_NOMEM) throw std::bad_alloc();
  Raise(ClassNameOf(status, notFound), message);
}

void Raise(const char* name, const std::string& message) {
  py::object error = ErrorClass(name)(message);
  PyErr_SetObject(error.get_type().ptr(), error.ptr());
  throw py::error_already_set();
}

}  // namespace hvpy
