// Many dates at once: numpy arrays of any datetime64 unit, of ISO texts or of date
// objects, and what numpy reads as one (lists, tuples, pandas' DatetimeIndex and Series).
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "datetime64.h"

namespace hvpy {

namespace py = pybind11;

// The unit of a datetime64 dtype; none for numpy's generic unit.
std::optional<Datetime64Unit> UnitOf(const py::dtype& dtype);

// `value` as a datetime64[D] array of its shape. Every value must be a day at midnight
// (ValueError naming `what`, the index and the value otherwise); NaT stays NaT with
// allowNat, else it is a ValueError. Texts are read as numpy reads them. TypeError for
// numbers or other objects.
py::array DayArray(py::handle value, const std::string& what, bool allowNat);

}  // namespace hvpy
