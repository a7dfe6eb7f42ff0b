// The arguments of a vectorised call as flat runs of int64: datetime64[D] arrays read in
// place, anything else read once into days, and two arguments broadcast as numpy does.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hvpy {

namespace py = pybind11;

using Shape = std::vector<py::ssize_t>;

// numpy's datetime64[D].
const py::dtype& DaysDtype();

// `value` as a datetime64[D] array: an array of that dtype in native byte order as it is
// (its values unchecked: NaT and days outside the range are for the caller), anything else
// through DayArray (checked there). A tz-aware pandas object gives its local dates.
py::array DaysOf(py::handle value, const std::string& what, bool allowNat);

// `value` as an int64 array: integers of any dtype that casts to int64 safely; TypeError
// naming `what` otherwise.
py::array Int64sOf(py::handle value, const char* what);

// The shape two arrays broadcast to; numpy's ValueError when they do not.
Shape BroadcastShape(const py::array& a, const py::array& b);

// One argument over the `size` values of a broadcast shape: value i is data[i * step], the
// step 0 for a single value. Holds what it reads.
struct Operand {
  py::object keep;
  const int64_t* data = nullptr;
  size_t step = 1;
  int64_t operator[](size_t i) const { return data[i * step]; }
};
// `a` (8-byte values in native order) over `shape`, copied only when it is neither a single
// value nor C-contiguous in that shape.
Operand OperandOf(const py::array& a, const Shape& shape, size_t size);

size_t SizeOf(const Shape& shape);
// A result of `shape`: the array, or its only value as a numpy scalar when shape is ().
py::object Shaped(const py::array& out, const Shape& shape);

}  // namespace hvpy
