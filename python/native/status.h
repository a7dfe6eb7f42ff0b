// The library's statuses as Python exceptions and warnings, with its message.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "hvcalendar/calendar.h"

namespace hvpy {

namespace py = pybind11;

// Which exception HV_E_NOT_FOUND becomes: a key (KeyError) or a file (FileNotFoundError).
enum class NotFound { Key, File };

// Raises the exception of a status below HV_OK; warns (OutsideDataWarning) on
// HV_OUTSIDE_DATA. `stacklevel` 1 blames the Python line that called the native function.
void Check(hv_status status, int stacklevel = 1, NotFound notFound = NotFound::Key);
// Raises hvcalendar's exception class `name` ("ArgumentError", ...) with a message.
[[noreturn]] void Raise(const char* name, const std::string& message);

}  // namespace hvpy
