// hvcalendar._native.CalendarBase: one key's calendar and the questions about one day or
// one period. Every question warns (OutsideDataWarning) when its answer reaches past the
// key's data.
#include <pybind11/stl.h>

#include "bindings.h"
#include "days.h"
#include "status.h"

namespace hvpy {

namespace {

using hvcalendar::Calendar;
using hvcalendar::Day;

std::array<bool, 7> WeekOf(const std::string& bits) {
  if (bits.size() != 7 || bits.find_first_not_of("01") != std::string::npos) {
    throw py::value_error("a week is 7 flags, Monday first, such as '1111100': '" + bits + "'");
  }
  std::array<bool, 7> week{};
  for (size_t i = 0; i < 7; ++i) week[i] = bits[i] == '1';
  return week;
}

std::string YearsOf(const std::string& key, int first, int last) {
  return key + " " + std::to_string(first) + "-" + std::to_string(last);
}

// A key ("DE-BY", any case) or a name ("Bavaria"), with its own week or `week`.
HeldCalendar Open(const hvcalendar::Database& db, const std::string& key, const py::object& week) {
  HeldCalendar calendar(week.is_none() ? Calendar(db, key) : Calendar(db, key, WeekOf(week.cast<std::string>())));
  calendar.OnOutsideData([gap = calendar.gap()](const std::string& message) { NoteOutsideData(message, gap); });
  calendar.OnProvisional([years = calendar.provisionalYears()](const std::string& message) {
    NoteProvisional(message, years);
  });
  return calendar;
}

// (date, kind, working, shortened, hours_cut, part_day, name, row_key) per special day.
py::list SpecialDays(const HeldCalendar& self, py::handle first, py::handle last,
                     const std::string& lang) {
  const hvcalendar::DayList days =
      Ask([&] { return self.SpecialDays(DayOf(first), DayOf(last), lang); });
  py::list out;
  for (const hvcalendar::DayInfo& d : days) {
    out.append(py::make_tuple(DateOf(d.day), std::string(hvcalendar::Name(d.kind)), d.working,
                              d.shortened, d.hours_cut, d.part_day, d.name, d.row_key));
  }
  return out;
}

}  // namespace

HeldCalendar::HeldCalendar(Calendar calendar) : Calendar(std::move(calendar)) {
  const hvcalendar::CalendarInfo info = Info();
  gap_ = YearsOf(info.key, info.first_year, info.last_year);
  provisionalYears_ = YearsOf(info.key, info.provisional_from, info.last_year);
  gapKey_ = py::str(gap_);
  // As hvcalendar._errors._warn_provisional records the years warned of.
  provisionalKey_ = py::str("provisional " + provisionalYears_);
}

CalendarClass BindCalendar(py::module_& m) {
  m.def("day_number", [](py::handle d) { return hvcalendar::DayNumber(DayOf(d)); },
        "Days since 1970-01-01 of a date, datetime64 or 'YYYY-MM-DD'.");
  m.def("date_of_day_number", [](int64_t d) {
    if (d < HV_DAY_MIN || d > HV_DAY_MAX) throw py::value_error("a day outside 0100-01-01 .. 9999-12-31");
    return DateOf(hvcalendar::FromDayNumber(static_cast<hv_day>(d)));
  },
        "The datetime.date of a number of days since 1970-01-01.");
  m.def("conventions", [] {
    py::list out;
    for (hvcalendar::Convention c : hvcalendar::Conventions()) out.append(std::string(hvcalendar::Name(c)));
    return out;
  }, "The names of the conventions, in the library's order.");
  m.def("day_kinds", [] {
    py::list out;
    for (hvcalendar::DayKind k : hvcalendar::DayKinds()) out.append(std::string(hvcalendar::Name(k)));
    return out;
  }, "The names of the kinds of days, in the library's order.");

  CalendarClass calendar(m, "CalendarBase");
  // count, counts, adjust, the moves and the other questions of one day or period: BindFastCalls.
  calendar
      .def(py::init(&Open), py::arg("db"), py::arg("key"), py::arg("week") = py::none())
      .def("_info", [](const HeldCalendar& self) {
        const hvcalendar::CalendarInfo i = self.Info();
        return py::make_tuple(i.key, i.name, i.first_year, i.last_year, i.first_day_of_week,
                              WeekText(i.week), i.has_short_days, i.provisional_from);
      })
      .def("_special_days", &SpecialDays)
      .def("_weeks", [](const HeldCalendar& self) {
        py::list out;
        for (const hvcalendar::WeekSpan& w : Ask([&] { return self.Weeks(); })) {
          out.append(py::make_tuple(DateOf(w.first), DateOf(w.last), WeekText(w.week)));
        }
        return out;
      })
      .def("_norm", [](const HeldCalendar& self, py::handle start, py::handle end, double hours) {
        const hvcalendar::Norm n = Ask([&] { return self.NormOf(DayOf(start), DayOf(end), hours); });
        return py::make_tuple(n.hours, n.working_days, n.shortened_days, n.without_short_days);
      });
  return calendar;
}

}  // namespace hvpy
