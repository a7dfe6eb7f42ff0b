#include "day_arrays.h"

#include <string_view>
#include <vector>

#include "days.h"

namespace hvpy {

namespace {

py::module_ Numpy() { return py::module_::import("numpy"); }

// pandas' NaT is a datetime.datetime too; it counts as numpy's NaT.
bool IsPandasNaT(PyObject* o) {
  const std::string_view name = Py_TYPE(o)->tp_name;
  return name == "NaTType" || name.ends_with(".NaTType");
}

// Texts and datetime64 scalars as numpy reads them, into a datetime64 array of the finest
// unit they need ('2024-05-06' days, '2024-05-06T10:30' minutes).
py::array ReadByNumpy(py::handle values, const std::string& what) {
  try {
    return Numpy().attr("asarray")(values, py::arg("dtype") = "M8");
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_ValueError)) throw;
    throw py::value_error(what + ": " + py::str(e.value()).cast<std::string>());
  }
}

// Writes the days of dates into out, flat index by flat index of the array as given.
class DayReader {
 public:
  DayReader(const py::array& given, const std::string& what, bool allowNat, int64_t* out)
      : shape_(given.shape(), given.shape() + given.ndim()), what_(what), allowNat_(allowNat),
        out_(out) {}

  // The values of a datetime64 array of any unit, shape and byte order; value i goes to
  // flat index places[i] (to i without places).
  void Datetime64s(const py::array& values, const std::vector<size_t>* places = nullptr) const {
    const py::array native = Numpy().attr("ascontiguousarray")(
        values, py::arg("dtype") = values.dtype().attr("newbyteorder")("="));
    const auto* ticks = static_cast<const int64_t*>(native.data());
    const size_t n = static_cast<size_t>(native.size());
    std::vector<int64_t> gathered(places ? n : 0);
    int64_t* days = places ? gathered.data() : out_;
    // numpy's generic datetime64 has no unit, and only NaT, which every unit reads alike.
    const Datetime64Unit unit = UnitOf(native.dtype()).value_or(Datetime64Unit{});
    const size_t bad = DaysOfDatetime64(ticks, n, unit, days);
    if (!allowNat_) {
      for (size_t i = 0; i < bad; ++i) {
        if (days[i] == kNaT) Nat(places ? (*places)[i] : i);
      }
    }
    if (bad < n) {
      const size_t place = places ? (*places)[bad] : bad;
      const std::string shown = py::str(native.attr("reshape")(-1)[py::int_(bad)]);
      if (!DayOfDatetime64(ticks[bad], unit).in_range) OutOfRange(place, shown);
      NotMidnight(place, shown);
    }
    if (places) {
      for (size_t i = 0; i < n; ++i) out_[(*places)[i]] = gathered[i];
    }
  }

  // The items of an object array: datetime.date and datetime.datetime here; texts and
  // datetime64 scalars through numpy, all in one call.
  void Objects(const py::array& items) const {
    const py::array flat = Numpy().attr("ascontiguousarray")(items).attr("reshape")(-1);
    auto* const* objects = static_cast<PyObject* const*>(flat.data());
    const py::object datetime64 = Numpy().attr("datetime64");
    py::list forNumpy;
    std::vector<size_t> places;
    const size_t n = static_cast<size_t>(flat.size());
    for (size_t i = 0; i < n; ++i) {
      PyObject* o = objects[i];
      if (IsPandasNaT(o)) {
        Nat(i);
      } else if (const std::optional<DateObjectDay> date = DayOfDateObject(o)) {
        if (date->time_of_day) NotMidnight(i, py::repr(o));
        if (date->day < HV_DAY_MIN || date->day > HV_DAY_MAX) OutOfRange(i, py::repr(o));
        out_[i] = date->day;
      } else if (PyUnicode_Check(o) || py::isinstance(o, datetime64)) {
        forNumpy.append(o);
        places.push_back(i);
      } else {
        throw py::type_error("expected a date (datetime.date, numpy.datetime64 or "
                             "'YYYY-MM-DD') in " + Place(i) + ", got " + Py_TYPE(o)->tp_name +
                             ": " + py::repr(o).cast<std::string>());
      }
    }
    if (!places.empty()) Datetime64s(ReadByNumpy(forNumpy, what_), &places);
  }

 private:
  // "dates at index 3", or "(1, 2)" for an array of more dimensions.
  std::string Place(size_t flat) const {
    std::string index;
    for (size_t d = shape_.size(); d-- > 0;) {
      const size_t extent = static_cast<size_t>(shape_[d]);
      index = std::to_string(flat % extent) + (index.empty() ? "" : ", ") + index;
      flat /= extent;
    }
    if (shape_.size() > 1) index = "(" + index + ")";
    return shape_.empty() ? what_ : what_ + " at index " + index;
  }

  void Nat(size_t place) const {
    if (!allowNat_) {
      throw py::value_error("NaT (not a time) in " + Place(place) + ": every date must be a day");
    }
    out_[place] = kNaT;
  }
  [[noreturn]] void OutOfRange(size_t place, const std::string& shown) const {
    throw py::value_error("a day outside 0100-01-01 .. 9999-12-31 in " + Place(place) + ": " + shown);
  }
  [[noreturn]] void NotMidnight(size_t place, const std::string& shown) const {
    throw py::value_error("a time of day in " + Place(place) + ": " + shown +
                          "; dates are whole days at midnight (.astype('datetime64[D]') "
                          "takes the day each falls on)");
  }

  std::vector<py::ssize_t> shape_;
  std::string what_;
  bool allowNat_;
  int64_t* out_;
};

}  // namespace

std::optional<Datetime64Unit> UnitOf(const py::dtype& dtype) {
  const py::tuple unit = Numpy().attr("datetime_data")(dtype);
  const std::optional<Datetime64Unit::Base> base = BaseOfCode(unit[0].cast<std::string>());
  if (!base) return std::nullopt;
  return Datetime64Unit{*base, unit[1].cast<int64_t>()};
}

py::array DayArray(py::handle value, const std::string& what, bool allowNat) {
  const py::array given = Numpy().attr("asarray")(value);
  py::array_t<int64_t> out(std::vector<py::ssize_t>(given.shape(), given.shape() + given.ndim()));
  const DayReader reader(given, what, allowNat, out.mutable_data());
  if (given.size() == 0) return out.attr("view")("M8[D]");  // [] reads as float64: no dates
  switch (given.dtype().kind()) {
    case 'M': reader.Datetime64s(given); break;
    case 'U': case 'S': reader.Datetime64s(ReadByNumpy(given, what)); break;
    case 'O': reader.Objects(given); break;
    default:
      throw py::type_error(what + ": expected dates (datetime64, datetime.date or "
                           "'YYYY-MM-DD'), got " + py::str(given.dtype()).cast<std::string>());
  }
  return out.attr("view")("M8[D]");
}

}  // namespace hvpy
