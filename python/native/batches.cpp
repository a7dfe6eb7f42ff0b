// The vectorised questions of numpy's busday functions: the arguments read in place where
// they are datetime64[D] already, broadcast, and asked in runs of a few thousand values,
// without the GIL for a large array.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bindings.h"
#include "datetime64.h"
#include "day_arrays.h"
#include "days.h"
#include "operands.h"
#include "status.h"

namespace hvpy {

namespace {

// Values asked of the library at once: few enough to stay in the cache, enough that a
// call's own cost vanishes.
constexpr size_t kRun = 2048;
// Below this many values, releasing and taking back the GIL costs more than it frees.
constexpr size_t kUnlockedFrom = 4096;

bool RunsUnlocked(size_t n) { return n >= kUnlockedFrom; }

struct Unlocked {
  explicit Unlocked(size_t n) {
    if (RunsUnlocked(n)) release.emplace();
  }
  std::optional<py::gil_scoped_release> release;
};

bool IsDay(int64_t v) { return v >= HV_DAY_MIN && v <= HV_DAY_MAX; }

// An argument as given and as read.
struct DayArgument {
  py::handle given;
  const char* what;
  bool allowNat;
  py::array days;
};

DayArgument Read(py::handle given, const char* what, bool allowNat) {
  return {given, what, allowNat, DaysOf(given, what, allowNat)};
}

// A value at `index` of the broadcast arguments is NaT or outside the range. Reading the
// arguments taken in place as any other input is read, in their order, names it (its
// index in that argument and its value); the others were read so and passed. CheckedDay
// names it where that reading allows it (NaT where NaT passes).
[[noreturn]] void NoDay(std::initializer_list<const DayArgument*> arguments, int64_t value,
                        const char* what, size_t index) {
  for (const DayArgument* a : arguments) {
    if (a->days.ptr() == a->given.ptr()) DayArray(a->given, a->what, a->allowNat);
  }
  CheckedDay(value, what, index);
  throw py::value_error(std::string("not a day in ") + what);  // CheckedDay threw already
}

// numpy's busday_count: the working days of [begin, end), negated when end < begin.
py::object BusdayCount(const HeldCalendar& self, py::handle beginValue, py::handle endValue) {
  const DayArgument beginArg = Read(beginValue, "begindates", false);
  const DayArgument endArg = Read(endValue, "enddates", false);
  const Shape shape = BroadcastShape(beginArg.days, endArg.days);
  const size_t n = SizeOf(shape);
  const Operand begin = OperandOf(beginArg.days, shape, n), end = OperandOf(endArg.days, shape, n);
  py::array_t<int64_t> out(shape);
  int64_t* const answer = out.mutable_data();
  std::optional<size_t> bad;
  BatchNotices notices(self, RunsUnlocked(n));
  [&] {
    const Unlocked unlocked(n);
    std::vector<hv_day> first(std::min(n, kRun)), last(first.size());
    std::vector<int64_t> working(first.size());
    for (size_t at = 0; at < n && !bad; at += kRun) {
      const size_t m = std::min(kRun, n - at);
      for (size_t i = 0; i < m; ++i) {
        const int64_t b = begin[at + i], e = end[at + i];
        if (!IsDay(b) || !IsDay(e)) {
          bad = at + i;
          return;
        }
        // The library counts both ends: [b, e) is b .. e-1 (empty when e == b).
        first[i] = static_cast<hv_day>(std::min(b, e));
        last[i] = static_cast<hv_day>(std::max(b, e) - 1);
      }
      notices.Note(hv_count_many(self.get(), first.data(), last.data(), m, working.data()));
      for (size_t i = 0; i < m; ++i) {
        answer[at + i] = end[at + i] < begin[at + i] ? -working[i] : working[i];
      }
    }
  }();
  notices.Warn();
  if (bad) {
    const bool beginBad = !IsDay(begin[*bad]);
    NoDay({&beginArg, &endArg}, beginBad ? begin[*bad] : end[*bad],
          beginBad ? "begindates" : "enddates", *bad);
  }
  return Shaped(out, shape);
}

// numpy's busday_offset: roll each date to a working day, then move it by offsets[i]
// working days. roll 'raise' refuses a date that is no working day, and NaT, which every
// other roll passes through as NaT.
py::object BusdayOffset(const HeldCalendar& self, py::handle datesValue, py::handle offsetsValue,
                        const std::string& rollName) {
  const DayArgument datesArg = Read(datesValue, "dates", true);
  const py::array offsetsArray = Int64sOf(offsetsValue, "offsets");
  const Shape shape = BroadcastShape(datesArg.days, offsetsArray);
  bool raise = false;
  const hvcalendar::Convention roll = ConventionOf(rollName, true, &raise);
  const size_t n = SizeOf(shape);
  const Operand dates = OperandOf(datesArg.days, shape, n), offsets = OperandOf(offsetsArray, shape, n);
  py::array out(DaysDtype(), shape);
  int64_t* const answer = static_cast<int64_t*>(out.mutable_data());
  std::optional<size_t> bad, notWorking;
  hv_day notWorkingDay = 0;
  BatchNotices notices(self, RunsUnlocked(n));
  [&] {
    const Unlocked unlocked(n);
    // The dates of a run other than NaT, with their offsets and places.
    std::vector<hv_day> from(std::min(n, kRun)), moved(from.size());
    std::vector<int64_t> steps(from.size()), working(from.size());
    std::vector<size_t> places(from.size());
    for (size_t at = 0; at < n; at += kRun) {
      const size_t end = std::min(n, at + kRun);
      size_t m = 0;
      for (size_t i = at; i < end; ++i) {
        const int64_t d = dates[i];
        if (d == kNaT && !raise) {
          answer[i] = kNaT;
          continue;
        }
        if (!IsDay(d)) {
          bad = i;
          return;
        }
        from[m] = static_cast<hv_day>(d);
        steps[m] = offsets[i];
        places[m++] = i;
      }
      if (raise) {
        // Each day counted on its own: 1 for a working day.
        notices.Note(hv_count_many(self.get(), from.data(), from.data(), m, working.data()));
        const auto off = std::find(working.begin(), working.begin() + static_cast<std::ptrdiff_t>(m), 0);
        if (off != working.begin() + static_cast<std::ptrdiff_t>(m)) {
          notWorking = places[off - working.begin()];
          notWorkingDay = from[off - working.begin()];
          return;
        }
      }
      notices.Note(hv_add_many(self.get(), from.data(), steps.data(), m, static_cast<hv_convention>(roll),
                               moved.data()));
      for (size_t j = 0; j < m; ++j) answer[places[j]] = moved[j];
    }
  }();
  notices.Warn();
  if (bad) NoDay({&datesArg}, dates[*bad], "dates", *bad);
  if (notWorking) {
    throw py::value_error("not a working day in dates at index " + std::to_string(*notWorking) +
                          ": " + py::str(DateOf(hvcalendar::FromDayNumber(notWorkingDay))).cast<std::string>() +
                          " (roll='raise'; give another roll to move it)");
  }
  return Shaped(out, shape);
}

// numpy's is_busday: true for a working day, false for a day off and for NaT.
py::object IsBusday(const HeldCalendar& self, py::handle datesValue) {
  const DayArgument datesArg = Read(datesValue, "dates", true);
  const Shape shape(datesArg.days.shape(), datesArg.days.shape() + datesArg.days.ndim());
  const size_t n = SizeOf(shape);
  const Operand dates = OperandOf(datesArg.days, shape, n);
  py::array_t<bool> out(shape);
  bool* const answer = out.mutable_data();
  std::optional<size_t> bad;
  BatchNotices notices(self, RunsUnlocked(n));
  [&] {
    const Unlocked unlocked(n);
    // The dates of a run other than NaT and their places; each counted on its own.
    std::vector<hv_day> days(std::min(n, kRun));
    std::vector<int64_t> working(days.size());
    std::vector<size_t> places(days.size());
    for (size_t at = 0; at < n; at += kRun) {
      const size_t end = std::min(n, at + kRun);
      size_t m = 0;
      for (size_t i = at; i < end; ++i) {
        answer[i] = false;
        if (dates[i] == kNaT) continue;
        if (!IsDay(dates[i])) {
          bad = i;
          return;
        }
        days[m] = static_cast<hv_day>(dates[i]);
        places[m++] = i;
      }
      notices.Note(hv_count_many(self.get(), days.data(), days.data(), m, working.data()));
      for (size_t j = 0; j < m; ++j) answer[places[j]] = working[j] != 0;
    }
  }();
  notices.Warn();
  if (bad) NoDay({&datesArg}, dates[*bad], "dates", *bad);
  return Shaped(out, shape);
}

}  // namespace

void BindBatches(py::module_& m, CalendarClass& calendar) {
  m.def("day_array", &DayArray, py::arg("value"), py::arg("what"), py::arg("allow_nat"),
        "value as a datetime64[D] array of its shape: dates at midnight of any datetime64 "
        "unit, ISO texts or date objects.");
  calendar.def("_busday_count", &BusdayCount)
      .def("_busday_offset", &BusdayOffset)
      .def("_is_busday", &IsBusday);
}

}  // namespace hvpy
