// The questions asked most about one day or one period (count, counts, is_working_day,
// is_day_off, add, adjust, next_working_day, prev_working_day, and the holiday of a day that
// `d in cal` and cal.get(d) ask for) as plain CPython methods of CalendarBase:
// pybind11's dispatch (its argument records and type lookups) costs more than the question.
// They ask the C interface itself, so that a notice (an answer beyond the data or in a
// provisional year) is only a flag until it is to be warned of: after its first warning,
// such an answer costs what any other does.
#include <array>
#include <memory>
#include <string>

#include "bindings.h"
#include "days.h"
#include "status.h"

namespace hvpy {

namespace {

// The calendar inside a CalendarBase (the method's descriptor has checked the type).
const HeldCalendar& CalendarOf(PyObject* self) {
  auto* instance = reinterpret_cast<py::detail::instance*>(self);
  if (instance->simple_layout) {
    // One C++ type under the instance's class, so CalendarBase's: its value is the first
    // pointer (what get_value_and_holder finds after looking the class up).
    if (!instance->simple_holder_constructed) throw py::type_error("a Calendar whose __init__ has not run");
    return *static_cast<const HeldCalendar*>(instance->simple_value_holder[0]);
  }
  static const py::detail::type_info* const type = py::detail::get_type_info(typeid(HeldCalendar));
  const py::detail::value_and_holder held = instance->get_value_and_holder(type, false);
  if (!held || !held.holder_constructed()) {
    throw py::type_error("a Calendar whose __init__ has not run");
  }
  return *held.value_ptr<HeldCalendar>();
}

// An answer's status as calendar.hpp reads it (a failure throws the library's error), its
// notices warned of as Ask warns of them.
void Checked(hv_status status, const HeldCalendar& cal) {
  if (status == HV_OK) [[likely]] return;
  if (status < HV_OK) throw hvcalendar::Error(static_cast<hvcalendar::Status>(status), hv_last_error());
  WarnOfNotes(status, cal);
}

// The N arguments of `function` by position or by name, as Python checks them: the first
// `required` must be given, a later one not given is null.
template <size_t N>
std::array<PyObject*, N> Arguments(const char* function, const std::array<const char*, N>& names,
                                   PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                                   size_t required = N) {
  std::array<PyObject*, N> out{};
  const Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
  if (nargs > static_cast<Py_ssize_t>(N)) {
    throw py::type_error(std::string(function) + "() takes " + std::to_string(N) +
                         " arguments (" + std::to_string(nargs + nkw) + " given)");
  }
  for (Py_ssize_t i = 0; i < nargs; ++i) out[i] = args[i];
  for (Py_ssize_t k = 0; k < nkw; ++k) {
    const char* name = PyUnicode_AsUTF8(PyTuple_GET_ITEM(kwnames, k));
    if (!name) throw py::error_already_set();
    size_t i = 0;
    while (i < N && std::string_view(names[i]) != name) ++i;
    if (i == N) {
      throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" + name + "'");
    }
    if (out[i]) {
      throw py::type_error(std::string(function) + "() got multiple values for argument '" + name + "'");
    }
    out[i] = args[nargs + k];
  }
  for (size_t i = 0; i < required; ++i) {
    if (!out[i]) {
      throw py::type_error(std::string(function) + "() missing required argument '" + names[i] + "'");
    }
  }
  return out;
}

// An int64 as pybind11 reads one (an int, or what converts to one; not a float).
int64_t Int64Of(PyObject* o, const char* function) {
  if (PyLong_CheckExact(o)) {
    const long long n = PyLong_AsLongLong(o);
    if (!(n == -1 && PyErr_Occurred())) return n;
    PyErr_Clear();
  }
  py::detail::make_caster<int64_t> caster;
  if (!caster.load(o, true)) {
    throw py::type_error(std::string(function) + "(): n must be an integer of 64 bits, got " +
                         Py_TYPE(o)->tp_name);
  }
  return static_cast<int64_t>(caster);
}

// A convention's name as pybind11 reads a text (str, bytes or bytearray), parsed as
// ConventionOf parses it. The last str parsed is kept, with its answer: a name given as a
// literal is the same object on every call, and is not parsed again.
hvcalendar::Convention ConventionArgument(PyObject* o) {
  static PyObject* lastName = nullptr;
  static hvcalendar::Convention last{};
  if (o == lastName) return last;
  py::detail::make_caster<std::string> caster;
  if (!caster.load(o, true)) {
    throw py::type_error(std::string("adjust(): convention must be a text, got ") + Py_TYPE(o)->tp_name);
  }
  const hvcalendar::Convention convention = ConventionOf(static_cast<std::string&>(caster));
  if (PyUnicode_CheckExact(o)) {
    Py_INCREF(o);  // held, so that no other text takes its place at its address
    Py_XDECREF(lastName);
    lastName = o;
    last = convention;
  }
  return convention;
}

// Runs `answer` and hands its Python object back, or sets the Python error and gives null.
template <class Answer>
PyObject* Answered(Answer answer) {
  try {
    return answer().release().ptr();
  } catch (...) {
    SetCurrentError();
    return nullptr;
  }
}

py::object Bool(bool b) { return py::reinterpret_borrow<py::object>(b ? Py_True : Py_False); }

py::object Date(hv_day d) { return DateOf(hvcalendar::FromDayNumber(d)); }

PyObject* Count(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Answered([&] {
    const auto [start, end] = Arguments<2>("count", {"start", "end"}, args, nargs, kwnames);
    const HeldCalendar& cal = CalendarOf(self);
    const hv_day first = DayNumberOf(start), last = DayNumberOf(end);
    hv_counts counts{};
    Checked(hv_count(cal.get(), first, last, &counts), cal);
    return py::reinterpret_steal<py::object>(PyLong_FromLongLong(counts.working_days));
  });
}

// hvcalendar.Counts, the named tuple counts answers with; looked up on the first answer
// (its module has been imported by then: it defines Calendar) and kept.
PyTypeObject* CountsType() {
  static PyTypeObject* const type = [] {
    const py::object counts = py::module_::import("hvcalendar._calendar").attr("Counts");
    if (!PyType_Check(counts.ptr()) || !PyType_IsSubtype(reinterpret_cast<PyTypeObject*>(counts.ptr()), &PyTuple_Type)) {
      throw py::type_error("hvcalendar._calendar.Counts is no tuple type");
    }
    return reinterpret_cast<PyTypeObject*>(counts.inc_ref().ptr());
  }();
  return type;
}

// Counts(calendar_days, working_days, days_off, holidays, weeks), made as its __new__ makes
// it (tuple.__new__ allocates the subclass and fills in the values), without the Python
// frame and the tuples between.
py::object CountsOf(const hv_counts& c) {
  PyTypeObject* const type = CountsType();
  const py::object counts = py::reinterpret_steal<py::object>(type->tp_alloc(type, 5));
  if (!counts) throw py::error_already_set();
  const int64_t values[5] = {c.calendar_days, c.working_days, c.days_off, c.holidays, c.weeks};
  for (Py_ssize_t i = 0; i < 5; ++i) {
    PyObject* value = PyLong_FromLongLong(values[i]);
    if (!value) throw py::error_already_set();  // the items not yet set are null, as dealloc allows
    PyTuple_SET_ITEM(counts.ptr(), i, value);
  }
  return counts;
}

PyObject* CountsCall(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Answered([&] {
    const auto [start, end] = Arguments<2>("counts", {"start", "end"}, args, nargs, kwnames);
    const HeldCalendar& cal = CalendarOf(self);
    const hv_day first = DayNumberOf(start), last = DayNumberOf(end);
    hv_counts c{};
    Checked(hv_count(cal.get(), first, last, &c), cal);
    return CountsOf(c);
  });
}

PyObject* Adjust(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Answered([&] {
    const auto [d, name] = Arguments<2>("adjust", {"d", "convention"}, args, nargs, kwnames, 1);
    const HeldCalendar& cal = CalendarOf(self);
    const hvcalendar::Convention convention = name ? ConventionArgument(name) : hvcalendar::Convention::following;
    const hv_day day = DayNumberOf(d);
    hv_day out = 0;
    Checked(hv_adjust(cal.get(), day, static_cast<hv_convention>(convention), &out), cal);
    return Date(out);
  });
}

// The name (in `lang`) of the holiday or transferred day off on d, else None: what `d in
// cal` and cal.get(d) ask, without a list of every special day made first.
PyObject* DayOffName(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Answered([&]() -> py::object {
    const auto [d, langValue] = Arguments<2>("_day_off_name", {"d", "lang"}, args, nargs, kwnames);
    const HeldCalendar& cal = CalendarOf(self);
    py::detail::make_caster<std::string> lang;
    if (!lang.load(langValue, true)) {
      throw py::type_error(std::string("_day_off_name(): lang must be a text, got ") + Py_TYPE(langValue)->tp_name);
    }
    const hv_day day = DayNumberOf(d);
    hv_day_list* list = nullptr;
    const hv_status status = hv_special_days(cal.get(), day, day, static_cast<std::string&>(lang).c_str(), &list);
    const std::unique_ptr<hv_day_list, void (*)(hv_day_list*)> held(list, hv_day_list_free);
    Checked(status, cal);
    for (size_t i = 0; list && i < list->count; ++i) {
      const hv_day_info& info = list->days[i];
      if (info.kind == HV_KIND_HOLIDAY || info.kind == HV_KIND_TRANSFERRED_OFF) {
        return py::str(info.name ? info.name : "");
      }
    }
    return py::none();
  });
}

bool Working(const char* function, PyObject* self, PyObject* const* args, Py_ssize_t nargs,
             PyObject* kwnames) {
  const auto [d] = Arguments<1>(function, {"d"}, args, nargs, kwnames);
  const HeldCalendar& cal = CalendarOf(self);
  const hv_day day = DayNumberOf(d);
  int32_t working = 0;
  Checked(hv_is_working_day(cal.get(), day, &working), cal);
  return working != 0;
}

PyObject* IsWorkingDay(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Answered([&] { return Bool(Working("is_working_day", self, args, nargs, kwnames)); });
}

PyObject* IsDayOff(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Answered([&] { return Bool(!Working("is_day_off", self, args, nargs, kwnames)); });
}

PyObject* Add(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Answered([&] {
    const auto [d, n] = Arguments<2>("add", {"d", "n"}, args, nargs, kwnames);
    const HeldCalendar& cal = CalendarOf(self);
    const int64_t steps = Int64Of(n, "add");
    const hv_day day = DayNumberOf(d);
    hv_day out = 0;
    Checked(hv_add_working_days(cal.get(), day, steps, &out), cal);
    return Date(out);
  });
}

template <hv_status (*Move)(const hv_calendar*, hv_day, hv_day*)>
PyObject* Moved(const char* function, PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                PyObject* kwnames) {
  return Answered([&] {
    const auto [d] = Arguments<1>(function, {"d"}, args, nargs, kwnames);
    const HeldCalendar& cal = CalendarOf(self);
    const hv_day day = DayNumberOf(d);
    hv_day out = 0;
    Checked(Move(cal.get(), day, &out), cal);
    return Date(out);
  });
}

PyObject* Next(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Moved<&hv_next_working_day>("next_working_day", self, args, nargs, kwnames);
}

PyObject* Prev(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Moved<&hv_prev_working_day>("prev_working_day", self, args, nargs, kwnames);
}

template <PyObject* (*Call)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*)>
PyMethodDef Method(const char* name, const char* doc) {
  return {name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Call)),
          METH_FASTCALL | METH_KEYWORDS, doc};
}

// Kept for the life of the process, as the descriptors made from them point into it.
PyMethodDef kMethods[] = {
    Method<Count>("count", "count($self, /, start, end)\n--\n\n"
                  "The working days from start to end, both included; 0 when end is before start."),
    Method<IsWorkingDay>("is_working_day", "is_working_day($self, /, d)\n--\n\nTrue when d is a working day."),
    Method<IsDayOff>("is_day_off", "is_day_off($self, /, d)\n--\n\n"
                     "True when d is a day off: a weekend day, a holiday or a transferred day off."),
    Method<Add>("add", "add($self, /, d, n)\n--\n\n"
                "The n-th working day after d (before it for n < 0); n = 0 gives d rolled forward "
                "to a working day. The result is always a working day."),
    Method<CountsCall>("counts", "counts($self, /, start, end)\n--\n\n"
                       "Calendar days, working days, days off, holidays and whole weeks of start .. end, "
                       "both included (all zero when end is before start): a Counts."),
    Method<Adjust>("adjust", "adjust($self, /, d, convention='following')\n--\n\n"
                   "d moved to a working day by a convention: 'following', 'modified_following', "
                   "'preceding', 'modified_preceding', 'nearest' or 'unadjusted' (any case, with '-', "
                   "'_' or ' ' between words; 'forward' and 'backward' are following and preceding)."),
    Method<DayOffName>("_day_off_name", "_day_off_name($self, /, d, lang)\n--\n\n"
                       "The name of the holiday or transferred day off on d, in lang; None when d is none."),
    Method<Next>("next_working_day", "next_working_day($self, /, d)\n--\n\nThe first working day strictly after d."),
    Method<Prev>("prev_working_day", "prev_working_day($self, /, d)\n--\n\nThe last working day strictly before d."),
};

}  // namespace

void BindFastCalls(CalendarClass& calendar) {
  auto* type = reinterpret_cast<PyTypeObject*>(calendar.ptr());
  for (PyMethodDef& method : kMethods) {
    const py::object descriptor = py::reinterpret_steal<py::object>(PyDescr_NewMethod(type, &method));
    if (!descriptor) throw py::error_already_set();
    calendar.attr(method.ml_name) = descriptor;
  }
}

}  // namespace hvpy
