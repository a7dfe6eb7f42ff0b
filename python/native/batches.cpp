// The vectorised questions: one library call per array, the GIL released during it.
// The Python side hands over flat, contiguous int64 arrays (datetime64[D] viewed as int64)
// of one length and the output array.
#include <span>
#include <vector>

#include "bindings.h"
#include "datetime64.h"
#include "day_arrays.h"
#include "days.h"
#include "status.h"

namespace hvpy {

namespace {

using hvcalendar::Calendar;

struct Int64Array {
  py::buffer_info info;
  int64_t* data() const { return static_cast<int64_t*>(info.ptr); }
  size_t size() const { return static_cast<size_t>(info.size); }
};

Int64Array Int64s(const py::buffer& buffer, bool writable, const char* what) {
  py::buffer_info info = buffer.request(writable);
  if (info.ndim != 1 || info.itemsize != 8 || info.strides[0] != 8 ||
      (info.format != "q" && info.format != "l")) {
    throw py::type_error(std::string(what) + ": expected a flat contiguous int64 array");
  }
  return Int64Array{std::move(info)};
}

// Two inputs and the output of one batch, checked to have one length.
struct Batch {
  Int64Array first, second, out;
  size_t size() const { return out.size(); }
};

Batch BatchOf(const py::buffer& first, const char* firstName, const py::buffer& second,
              const char* secondName, const py::buffer& out) {
  Batch b{Int64s(first, false, firstName), Int64s(second, false, secondName), Int64s(out, true, "out")};
  if (b.first.size() != b.out.size() || b.second.size() != b.out.size()) {
    throw py::value_error("the arrays differ in length");
  }
  return b;
}

// numpy's busday_count: the working days of [begin, end), negated when end < begin.
void CountMany(const Calendar& self, const py::buffer& beginBuffer, const py::buffer& endBuffer,
               const py::buffer& outBuffer) {
  const Batch batch = BatchOf(beginBuffer, "begindates", endBuffer, "enddates", outBuffer);
  const Int64Array &begin = batch.first, &end = batch.second, &out = batch.out;
  const size_t n = batch.size();
  std::vector<hv_day> first(n), last(n);
  for (size_t i = 0; i < n; ++i) {
    const hv_day b = CheckedDay(begin.data()[i], "begindates", i);
    const hv_day e = CheckedDay(end.data()[i], "enddates", i);
    // The library counts both ends: [b, e) is b .. e-1 (empty when e == b).
    first[i] = b <= e ? b : e;
    last[i] = (b <= e ? e : b) - 1;
  }
  const std::vector<int64_t> working = Ask([&] {
    py::gil_scoped_release unlocked;
    return self.CountMany(std::span<const hv_day>(first), std::span<const hv_day>(last));
  });
  for (size_t i = 0; i < n; ++i) {
    out.data()[i] = end.data()[i] < begin.data()[i] ? -working[i] : working[i];
  }
}

// numpy's busday_offset: roll each date to a working day, then move it by offsets[i]
// working days. roll 'raise' refuses a date that is no working day, and NaT, which every
// other roll passes through as NaT.
void AddMany(const Calendar& self, const py::buffer& datesBuffer, const py::buffer& offsetsBuffer,
             const std::string& rollName, const py::buffer& outBuffer) {
  bool raise = false;
  const hvcalendar::Convention roll = ConventionOf(rollName, true, &raise);
  const Batch batch = BatchOf(datesBuffer, "dates", offsetsBuffer, "offsets", outBuffer);
  const Int64Array &dates = batch.first, &offsets = batch.second, &out = batch.out;
  // The dates other than NaT, with their offsets and places.
  std::vector<hvcalendar::Day> from;
  std::vector<hv_day> numbers;
  std::vector<int64_t> steps;
  std::vector<size_t> places;
  for (size_t i = 0; i < batch.size(); ++i) {
    if (dates.data()[i] == kNaT && !raise) {
      out.data()[i] = kNaT;
      continue;
    }
    numbers.push_back(CheckedDay(dates.data()[i], "dates", i));
    from.push_back(hvcalendar::FromDayNumber(numbers.back()));
    steps.push_back(offsets.data()[i]);
    places.push_back(i);
  }
  if (raise) {
    // Each day counted on its own: 1 for a working day.
    const std::vector<int64_t> working = Ask([&] {
      py::gil_scoped_release unlocked;
      return self.CountMany(std::span<const hv_day>(numbers), std::span<const hv_day>(numbers));
    });
    for (size_t i = 0; i < working.size(); ++i) {
      if (working[i] == 0) {
        throw py::value_error("not a working day in dates at index " + std::to_string(places[i]) +
                              ": " + py::str(DateOf(from[i])).cast<std::string>() +
                              " (roll='raise'; give another roll to move it)");
      }
    }
  }
  const std::vector<hvcalendar::Day> moved = Ask([&] {
    py::gil_scoped_release unlocked;
    return self.AddMany(from, steps, roll);
  });
  for (size_t i = 0; i < moved.size(); ++i) out.data()[places[i]] = hvcalendar::DayNumber(moved[i]);
}

// numpy's is_busday: true for a working day, false for a day off and for NaT.
void IsWorkingMany(const Calendar& self, const py::buffer& datesBuffer, const py::buffer& outBuffer) {
  const Int64Array dates = Int64s(datesBuffer, false, "dates");
  const py::buffer_info out = outBuffer.request(true);
  if (out.ndim != 1 || out.itemsize != 1 || out.strides[0] != 1 || out.format != "?") {
    throw py::type_error("out: expected a flat contiguous bool array");
  }
  if (static_cast<size_t>(out.size) != dates.size()) throw py::value_error("the arrays differ in length");
  bool* const answer = static_cast<bool*>(out.ptr);
  // The dates other than NaT and their places; each counted on its own: 1 for a working day.
  std::vector<hv_day> numbers;
  std::vector<size_t> places;
  for (size_t i = 0; i < dates.size(); ++i) {
    answer[i] = false;
    if (dates.data()[i] == kNaT) continue;
    numbers.push_back(CheckedDay(dates.data()[i], "dates", i));
    places.push_back(i);
  }
  const std::vector<int64_t> working = Ask([&] {
    py::gil_scoped_release unlocked;
    return self.CountMany(std::span<const hv_day>(numbers), std::span<const hv_day>(numbers));
  });
  for (size_t i = 0; i < working.size(); ++i) answer[places[i]] = working[i] != 0;
}

}  // namespace

void BindBatches(py::module_& m, CalendarClass& calendar) {
  m.def("day_array", &DayArray, py::arg("value"), py::arg("what"), py::arg("allow_nat"),
        "value as a datetime64[D] array of its shape: dates at midnight of any datetime64 "
        "unit, ISO texts or date objects.");
  calendar.def("_count_many", &CountMany)
      .def("_add_many", &AddMany)
      .def("_is_working_many", &IsWorkingMany);
}

}  // namespace hvpy
