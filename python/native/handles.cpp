// Databases and calendars, and the questions about one day or one period.
#include "handles.h"

#include <dlfcn.h>

#include <cstring>

#include "days.h"
#include "status.h"

namespace hvpy {

namespace {

hv_day_list* SpecialDays(const Calendar& self, py::handle first, py::handle last, const char* lang) {
  hv_day_list* list = nullptr;
  Check(hv_special_days(self.get(), DayOf(first), DayOf(last), lang, &list), 2);
  return list;
}

// (date, kind, working, shortened, hours_cut, part_day, name, row_key) per special day.
py::list SpecialDayTuples(const Calendar& self, py::handle first, py::handle last,
                          const std::string& lang) {
  hv_day_list* list = SpecialDays(self, first, last, lang.c_str());
  std::unique_ptr<hv_day_list, void (*)(hv_day_list*)> owner(list, hv_day_list_free);
  py::list out;
  for (size_t i = 0; i < list->count; ++i) {
    const hv_day_info& d = list->days[i];
    out.append(py::make_tuple(DateOf(d.day), d.kind, d.working != 0, d.shortened != 0,
                              d.hours_cut, d.part_day, d.name, d.row_key));
  }
  return out;
}

hv_day Moved(hv_status (*move)(const hv_calendar*, hv_day, hv_day*), const Calendar& self,
             py::handle d) {
  hv_day out = 0;
  Check(move(self.get(), DayOf(d), &out));
  return out;
}

// The path of the loaded libhvcalendar.so: the shipped database lies beside it.
std::string LibraryPath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&hv_version), &info) || !info.dli_fname) return "";
  return info.dli_fname;
}

}  // namespace

Database::Database(const std::string& path, const char* password, bool check) {
  Check(hv_db_open(path.c_str(), password, check ? HV_OPEN_CHECK : 0u, &db_), 2, NotFound::File);
}

Calendar::Calendar(const Database& db, const std::string& key, py::object week) {
  uint8_t mask[7];
  const uint8_t* weekArg = nullptr;
  if (!week.is_none()) {
    const std::string bits = week.cast<std::string>();
    if (bits.size() != 7 || bits.find_first_not_of("01") != std::string::npos) {
      throw py::value_error("a week is 7 flags, Monday first, such as '1111100': '" + bits + "'");
    }
    for (int i = 0; i < 7; ++i) mask[i] = bits[i] == '1';
    weekArg = mask;
  }
  Check(hv_calendar_open(db.get(), key.c_str(), weekArg, &cal_), 2);
}

void BindHandles(py::module_& m) {
  m.def("library_path", &LibraryPath, "The path of the loaded libhvcalendar.so.");
  m.def("version", [] { return std::string(hv_version()); }, "The library's version.");
  m.def("day_number", [](py::handle d) { return DayOf(d); },
        "Days since 1970-01-01 of a date, datetime64 or 'YYYY-MM-DD'.");
  m.def("date_of_day_number", [](hv_day d) {
    if (d < HV_DAY_MIN || d > HV_DAY_MAX) throw py::value_error("a day outside 0100-01-01 .. 9999-12-31");
    return DateOf(d);
  }, "The datetime.date of a number of days since 1970-01-01.");

  py::class_<Database>(m, "Database")
      .def(py::init([](const std::string& path, py::object password, bool check) {
             const std::string pw = password.is_none() ? "" : password.cast<std::string>();
             return new Database(path, password.is_none() ? nullptr : pw.c_str(), check);
           }),
           py::arg("path"), py::arg("password") = py::none(), py::arg("check") = false)
      .def("keys", [](const Database& self) {
        size_t n = 0;
        Check(hv_db_key_count(self.get(), &n));
        py::list out;
        for (size_t i = 0; i < n; ++i) {
          hv_key_info k{};
          Check(hv_db_key_at(self.get(), i, &k));
          std::string week;
          for (uint8_t w : k.week) week += w ? '1' : '0';
          out.append(py::make_tuple(k.key, k.name, k.parent, k.first_day_of_week, week));
        }
        return out;
      })
      .def("languages", [](const Database& self) {
        size_t n = 0;
        Check(hv_db_language_count(self.get(), &n));
        py::list out;
        for (size_t i = 0; i < n; ++i) {
          const char* code = nullptr;
          Check(hv_db_language_at(self.get(), i, &code));
          out.append(code);
        }
        return out;
      })
      .def("refresh", [](const Database& self) {
        int32_t changed = 0;
        Check(hv_db_refresh(self.get(), &changed));
        return changed != 0;
      });

  auto calendar = py::class_<Calendar>(m, "CalendarBase");
  calendar
      .def(py::init<const Database&, const std::string&, py::object>(), py::arg("db"),
           py::arg("key"), py::arg("week") = py::none())
      .def("is_working_day", [](const Calendar& self, py::handle d) {
        int32_t working = 0;
        Check(hv_is_working_day(self.get(), DayOf(d), &working));
        return working != 0;
      }, py::arg("d"), "True when d is a working day.")
      .def("__contains__", [](const Calendar& self, py::handle d) {
        int32_t working = 0;
        Check(hv_is_working_day(self.get(), DayOf(d), &working));
        return working == 0;
      }, py::arg("d"), "`d in cal`: True when d is a day off (a weekend, a holiday or a transferred day off).")
      .def("count", [](const Calendar& self, py::handle start, py::handle end) {
        const hv_day first = DayOf(start), last = DayOf(end);
        int64_t working = 0;
        Check(hv_count_many(self.get(), &first, &last, 1, &working));
        return working;
      }, py::arg("start"), py::arg("end"),
         "The working days from start to end, both included; 0 when end is before start.")
      .def("_counts", [](const Calendar& self, py::handle start, py::handle end) {
        hv_counts c{};
        Check(hv_count(self.get(), DayOf(start), DayOf(end), &c), 2);
        return py::make_tuple(c.calendar_days, c.working_days, c.days_off, c.holidays, c.weeks);
      })
      .def("add", [](const Calendar& self, py::handle d, int64_t n) {
        hv_day out = 0;
        Check(hv_add_working_days(self.get(), DayOf(d), n, &out));
        return DateOf(out);
      }, py::arg("d"), py::arg("n"),
         "The n-th working day after d (before it for n < 0); n = 0 gives d rolled forward "
         "to a working day. The result is always a working day.")
      .def("adjust", [](const Calendar& self, py::handle d, const std::string& convention) {
        hv_day out = 0;
        Check(hv_adjust(self.get(), DayOf(d), ConventionOf(convention), &out));
        return DateOf(out);
      }, py::arg("d"), py::arg("convention") = "following",
         "d moved to a working day by a convention: 'following', 'modified-following', "
         "'preceding', 'modified-preceding', 'nearest' or 'unadjusted'.")
      .def("next_working_day", [](const Calendar& self, py::handle d) {
        return DateOf(Moved(hv_next_working_day, self, d));
      }, py::arg("d"), "The first working day strictly after d.")
      .def("prev_working_day", [](const Calendar& self, py::handle d) {
        return DateOf(Moved(hv_prev_working_day, self, d));
      }, py::arg("d"), "The last working day strictly before d.")
      .def("_info", [](const Calendar& self) {
        hv_calendar_info i{};
        Check(hv_calendar_info_get(self.get(), &i));
        std::string week;
        for (uint8_t w : i.week) week += w ? '1' : '0';
        return py::make_tuple(i.key, i.name, i.first_year, i.last_year, i.first_day_of_week, week,
                              i.has_short_days != 0);
      })
      .def("_special_days", &SpecialDayTuples)
      .def("_norm", [](const Calendar& self, py::handle start, py::handle end, double hours) {
        hv_norm n{};
        Check(hv_norm_get(self.get(), DayOf(start), DayOf(end), hours, &n), 2);
        return py::make_tuple(n.hours, n.working_days, n.shortened_days, n.without_short_days != 0);
      });
  BindBatches(m, calendar);
}

}  // namespace hvpy
