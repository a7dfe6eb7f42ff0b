// hvcalendar._native: a market's sessions as numpy arrays. Instants are datetime64[s] (UTC)
// crossing as int64 seconds since 1970; a day without trading has NaT for its times.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "bindings.h"
#include "days.h"
#include "status.h"

namespace hvpy {

namespace {

using hvcalendar::Calendar;

constexpr int64_t kNoTime = INT64_MIN;  // numpy's NaT

py::array_t<int64_t> Int64(size_t n) { return py::array_t<int64_t>(static_cast<py::ssize_t>(n)); }

// day (days since 1970), open, close, break_start, break_end (seconds, NaT when none),
// flags, of first .. last.
py::tuple Sessions(const HeldCalendar& self, py::handle first, py::handle last) {
  const std::vector<hvcalendar::Session> sessions =
      Ask([&] { return self.Sessions(DayOf(first), DayOf(last)); });
  const size_t n = sessions.size();
  py::array_t<int64_t> day = Int64(n), open = Int64(n), close = Int64(n), breakStart = Int64(n),
                       breakEnd = Int64(n);
  py::array_t<int32_t> flags(static_cast<py::ssize_t>(n));
  auto d = day.mutable_unchecked<1>();
  auto o = open.mutable_unchecked<1>();
  auto c = close.mutable_unchecked<1>();
  auto bs = breakStart.mutable_unchecked<1>();
  auto be = breakEnd.mutable_unchecked<1>();
  auto f = flags.mutable_unchecked<1>();
  for (size_t i = 0; i < n; ++i) {
    const hvcalendar::Session& s = sessions[i];
    const auto k = static_cast<py::ssize_t>(i);
    d(k) = hvcalendar::DayNumber(s.day);
    o(k) = s.trading ? s.open.time_since_epoch().count() : kNoTime;
    c(k) = s.trading ? s.close.time_since_epoch().count() : kNoTime;
    bs(k) = s.has_break ? s.break_start.time_since_epoch().count() : kNoTime;
    be(k) = s.has_break ? s.break_end.time_since_epoch().count() : kNoTime;
    f(k) = (s.trading ? HV_SESSION_TRADING : 0) | (s.early_close ? HV_SESSION_EARLY_CLOSE : 0) |
           (s.late_open ? HV_SESSION_LATE_OPEN : 0) | (s.has_break ? HV_SESSION_BREAK : 0);
  }
  return py::make_tuple(day, open, close, breakStart, breakEnd, flags);
}

// One answer per instant of an int64 array (seconds since 1970); NaT gives `none`.
template <class Out, class Answer>
py::array_t<Out> PerInstant(py::array_t<int64_t, py::array::c_style | py::array::forcecast> t,
                            Out none, Answer answer) {
  py::array_t<Out> out(t.request().shape);
  const int64_t* in = t.data();
  Out* to = out.mutable_data();
  const size_t n = static_cast<size_t>(t.size());
  for (size_t i = 0; i < n; ++i) to[i] = in[i] == kNoTime ? none : answer(in[i]);
  return out;
}

// The state (an HV_MARKET_* value) and the day (days since 1970) at each instant, in one
// call; NaT gives outside_data and a NaT day.
py::tuple States(const HeldCalendar& self, py::array_t<int64_t, py::array::c_style | py::array::forcecast> t) {
  py::array_t<int8_t> states(t.request().shape);
  py::array_t<int64_t> days(t.request().shape);
  const int64_t* in = t.data();
  int8_t* state = states.mutable_data();
  int64_t* day = days.mutable_data();
  const size_t n = static_cast<size_t>(t.size());
  Ask([&] {
    for (size_t i = 0; i < n; ++i) {
      if (in[i] == kNoTime) {
        state[i] = static_cast<int8_t>(HV_MARKET_OUTSIDE_DATA);
        day[i] = kNoTime;
        continue;
      }
      hvcalendar::Day d;
      state[i] = static_cast<int8_t>(self.StateAt(hvcalendar::Instant{std::chrono::seconds{in[i]}}, &d));
      day[i] = hvcalendar::DayNumber(d);
    }
    return 0;
  });
  return py::make_tuple(states, days);
}

}  // namespace

void BindSessions(py::module_& m, CalendarClass& calendar) {
  calendar.def("_sessions", &Sessions)
      .def("_is_open", [](const HeldCalendar& self, py::array_t<int64_t, py::array::c_style | py::array::forcecast> t) {
        return Ask([&] {
          return PerInstant<bool>(t, false, [&](int64_t s) { return self.IsOpen(hvcalendar::Instant{std::chrono::seconds{s}}); });
        });
      })
      .def("_states", &States)
      .def("_step", [](const HeldCalendar& self, const std::string& which,
                       py::array_t<int64_t, py::array::c_style | py::array::forcecast> t) {
        using Step = hvcalendar::Instant (Calendar::*)(hvcalendar::Instant) const;
        Step step = which == "next_open"    ? &Calendar::NextOpen
                    : which == "next_close" ? &Calendar::NextClose
                    : which == "prev_open"  ? &Calendar::PrevOpen
                                            : &Calendar::PrevClose;
        return Ask([&] {
          return PerInstant<int64_t>(t, kNoTime, [&](int64_t s) {
            return ((self.*step)(hvcalendar::Instant{std::chrono::seconds{s}})).time_since_epoch().count();
          });
        });
      })
      .def("_trading_seconds", [](const HeldCalendar& self,
                                  py::array_t<int64_t, py::array::c_style | py::array::forcecast> a,
                                  py::array_t<int64_t, py::array::c_style | py::array::forcecast> b) {
        if (a.size() != b.size()) throw py::value_error("start and end differ in length");
        return Ask([&] {
          py::array_t<int64_t> out(a.request().shape);
          const int64_t* x = a.data();
          const int64_t* y = b.data();
          int64_t* to = out.mutable_data();
          for (py::ssize_t i = 0; i < a.size(); ++i) {
            to[i] = x[i] == kNoTime || y[i] == kNoTime
                        ? kNoTime
                        : self.TradingTime(hvcalendar::Instant{std::chrono::seconds{x[i]}},
                                           hvcalendar::Instant{std::chrono::seconds{y[i]}}).count();
          }
          return out;
        });
      })
      .def("_early_closes", [](const HeldCalendar& self, int year) {
        const std::vector<hvcalendar::Day> days = Ask([&] { return self.EarlyCloses(year); });
        py::list out;
        for (hvcalendar::Day d : days) out.append(DateOf(d));
        return out;
      });
  // The names of the states, indexed by their values: "open", "break", ...
  m.def("market_states", [] {
    py::list names;
    for (hv_market_state s = HV_MARKET_OPEN; s <= HV_MARKET_OUTSIDE_DATA; ++s) {
      names.append(hv_market_state_name(s));
    }
    return names;
  });
}

}  // namespace hvpy
