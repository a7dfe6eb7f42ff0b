#include "operands.h"

#include <algorithm>
#include <string>

#include "day_arrays.h"
#include "days.h"

namespace hvpy {

namespace {

py::module_ Numpy() { return py::module_::import("numpy"); }

// Whether an array's values are of `dtype`, in native byte order.
bool IsOf(const py::array& a, const py::dtype& dtype) {
  return py::detail::npy_api::get().PyArray_EquivTypes_(a.dtype().ptr(), dtype.ptr());
}

// A pandas object with a time zone, at its local wall-clock time: its dates are its own.
py::object LocalTime(py::handle value) {
  const py::object dtype = py::getattr(value, "dtype", py::none());
  if (dtype.is_none() || py::getattr(dtype, "tz", py::none()).is_none()) {
    return py::reinterpret_borrow<py::object>(value);
  }
  const py::object naive = py::hasattr(value, "dt") ? value.attr("dt") : py::reinterpret_borrow<py::object>(value);
  return naive.attr("tz_localize")(py::none());
}

py::tuple TupleOf(const Shape& shape) {
  py::tuple t(shape.size());
  for (size_t i = 0; i < shape.size(); ++i) t[i] = py::int_(shape[i]);
  return t;
}

}  // namespace

// Made once and kept for the life of the process (never freed: no numpy call at exit).
const py::dtype& DaysDtype() {
  static const py::dtype* const days = new py::dtype("M8[D]");
  return *days;
}

py::array DaysOf(py::handle value, const std::string& what, bool allowNat) {
  if (py::isinstance<py::array>(value)) {
    const auto a = py::reinterpret_borrow<py::array>(value);
    if (IsOf(a, DaysDtype())) return a;
    return DayArray(a, what, allowNat);
  }
  if (const std::optional<hv_day> day = PlainDay(value)) {  // the usual single date
    py::array one(DaysDtype(), Shape{});
    *static_cast<int64_t*>(one.mutable_data()) = *day;
    return one;
  }
  const bool plain = PyList_Check(value.ptr()) || PyTuple_Check(value.ptr()) ||
                     PyUnicode_Check(value.ptr());
  return DayArray(plain ? value : LocalTime(value), what, allowNat);
}

py::array Int64sOf(py::handle value, const char* what) {
  static const py::dtype* const int64s = new py::dtype(py::dtype::of<int64_t>());
  PyObject* o = value.ptr();
  if (PyLong_CheckExact(o)) {  // the usual single offset, without numpy's conversion
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(o, &overflow);
    if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (!overflow) {
      py::array_t<int64_t> one(Shape{});
      *one.mutable_data() = n;
      return one;
    }
  }
  const py::array a = Numpy().attr("asarray")(value);
  if (IsOf(a, *int64s)) return a;
  const char kind = a.dtype().kind();
  if ((kind != 'i' && kind != 'u') ||
      !Numpy().attr("can_cast")(a.dtype(), *int64s, "safe").cast<bool>()) {
    throw py::type_error(std::string(what) + ": expected integers, got " +
                         py::str(a.dtype()).cast<std::string>());
  }
  return a.attr("astype")(*int64s);
}

Shape BroadcastShape(const py::array& a, const py::array& b) {
  const size_t na = static_cast<size_t>(a.ndim()), nb = static_cast<size_t>(b.ndim());
  Shape shape(std::max(na, nb));
  // Aligned from the last dimension; a dimension of 1 (or a missing one) takes the other's.
  for (size_t i = 0; i < shape.size(); ++i) {
    const py::ssize_t x = i < na ? a.shape(na - 1 - i) : 1, y = i < nb ? b.shape(nb - 1 - i) : 1;
    if (x != y && x != 1 && y != 1) {
      Numpy().attr("broadcast_shapes")(TupleOf(Shape(a.shape(), a.shape() + na)),
                                       TupleOf(Shape(b.shape(), b.shape() + nb)));
      throw py::value_error("the shapes cannot be broadcast to one");
    }
    shape[shape.size() - 1 - i] = x == 1 ? y : x;
  }
  return shape;
}

size_t SizeOf(const Shape& shape) {
  size_t n = 1;
  for (py::ssize_t extent : shape) n *= static_cast<size_t>(extent);
  return n;
}

Operand OperandOf(const py::array& a, const Shape& shape, size_t size) {
  const size_t own = static_cast<size_t>(a.size());
  const bool aligned = a.flags() & py::detail::npy_api::NPY_ARRAY_ALIGNED_;
  if (aligned && own == 1) return {a, static_cast<const int64_t*>(a.data()), 0};
  if (aligned && own == size && (a.flags() & py::array::c_style)) {
    return {a, static_cast<const int64_t*>(a.data()), 1};
  }
  const py::array flat = Numpy().attr("ascontiguousarray")(Numpy().attr("broadcast_to")(a, TupleOf(shape)));
  return {flat, static_cast<const int64_t*>(flat.data()), 1};
}

py::object Shaped(const py::array& out, const Shape& shape) {
  if (shape.empty()) return out[py::tuple()];
  return out;
}

}  // namespace hvpy
