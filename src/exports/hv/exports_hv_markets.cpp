// hv_*: the markets of a database and their sessions.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/civil.h"
#include "exports/hv/handles.h"

using hv::exports::HvGuarded;
using hv::exports::Need;

const hv::core::MarketSessions& hv_calendar::Sessions() const {
  std::call_once(sessionsOnce, [this] {
    try {
      if (!members.empty()) {
        hv::Fail(hv::ErrorKind::Argument, "sessions are a single market's; " + key.key +
                                              " is a joint calendar");
      }
      const auto rows = hv::store::ReadMarketRows(*module, key.key);
      if (!rows) hv::Fail(hv::ErrorKind::Argument, key.key + " is no market (hvcal markets lists them)");
      const int32_t first = static_cast<int32_t>(
          std::chrono::sys_days{std::chrono::year{view.FirstYear()} / 1 / 1}.time_since_epoch().count());
      const int32_t last = static_cast<int32_t>(
          std::chrono::sys_days{std::chrono::year{view.LastYear()} / 12 / 31}.time_since_epoch().count());
      sessions = std::make_shared<const hv::core::MarketSessions>(
          *rows, first, last, [this](int32_t d) { return view.IsWorking(hv::core::Day{std::chrono::days{d}}); });
    } catch (const hv::Error& e) {
      sessionsError = e;
    }
  });
  if (sessionsError) throw *sessionsError;
  return *sessions;
}

namespace {

void Fill(const hv::core::Session& s, hv_day d, hv_session& out) {
  out.day = d;
  out.flags = s.flags;
  out.open = s.open;
  out.close = s.close;
  out.break_start = s.breakStart;
  out.break_end = s.breakEnd;
  out.open_offset = s.openOffset;
  out.close_offset = s.closeOffset;
  out.local_open = s.Trading() ? s.localOpen : 0;
  out.local_close = s.Trading() ? s.localClose : 0;
  out.local_break_start = s.Trading() ? s.localBreakStart : -1;
  out.local_break_end = s.Trading() ? s.localBreakEnd : -1;
}

// A day since 1970 as YYYY-MM-DD, for messages.
std::string IsoDay(int32_t d) {
  const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{d}}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

[[noreturn]] void FailOutside(const hv::core::MarketSessions& m, const char* what) {
  hv::Fail(hv::ErrorKind::Limit, std::string(what) + " outside the market's covered days (" +
                                     IsoDay(m.FirstDay()) + " to " + IsoDay(m.LastDay()) + ")");
}

template <class Step>
hv_status Instant(const hv_calendar* cal, hv_instant t, hv_instant* out, Step step, const char* what) {
  return HvGuarded([&]() -> hv_status {
    const hv::core::MarketSessions& m = Need(cal, "calendar").Sessions();
    hv_instant& result = Need(out, "out");
    hv_instant found = 0;
    if (!(m.*step)(t, found)) FailOutside(m, what);
    result = found;
    return HV_OK;
  });
}

const char* const kStateNames[] = {"open", "break", "before_open", "after_close", "closed_day",
                                   "outside_data"};

}  // namespace

extern "C" {

HV_API hv_status hv_db_market_count(hv_db* db, size_t* count) {
  return HvGuarded([&]() -> hv_status {
    Need(count, "count") = Need(db, "database").Listed()->Markets().size();
    return HV_OK;
  });
}

HV_API hv_status hv_db_market_at(hv_db* db, size_t index, hv_market_info* out) {
  return HvGuarded([&]() -> hv_status {
    const auto contents = Need(db, "database").Listed();
    hv_market_info& info = Need(out, "out");
    const std::vector<hv::store::MarketInfo>& markets = contents->Markets();
    if (index >= markets.size()) hv::Fail(hv::ErrorKind::Argument, "no market at that index");
    const hv::store::MarketInfo& m = markets[index];
    info.key = m.key.c_str();
    info.name = m.name.c_str();
    info.country = m.country.c_str();
    info.time_zone = m.timeZone.c_str();
    return HV_OK;
  });
}

HV_API hv_status hv_db_tzdata_version(hv_db* db, const char** version) {
  return HvGuarded([&]() -> hv_status {
    const auto contents = Need(db, "database").Listed();
    Need(version, "version") = contents->TzVersion().c_str();
    return HV_OK;
  });
}

HV_API hv_status hv_session_get(const hv_calendar* cal, hv_day d, hv_session* out) {
  return HvGuarded([&]() -> hv_status {
    const hv::core::MarketSessions& m = Need(cal, "calendar").Sessions();
    hv_session& result = Need(out, "out");
    if (!m.Covers(d)) FailOutside(m, "a day");
    Fill(m.Of(d), d, result);
    return HV_OK;
  });
}

HV_API hv_status hv_sessions(const hv_calendar* cal, hv_day first, hv_day last, hv_session* out,
                             size_t capacity, size_t* count) {
  return HvGuarded([&]() -> hv_status {
    const hv::core::MarketSessions& m = Need(cal, "calendar").Sessions();
    size_t& written = Need(count, "count");
    if (last < first) {
      written = 0;
      return HV_OK;
    }
    if (!m.Covers(first) || !m.Covers(last)) FailOutside(m, "a day");
    const size_t n = static_cast<size_t>(last - first) + 1;
    if (capacity < n) {
      hv::Fail(hv::ErrorKind::Argument, "room for " + std::to_string(capacity) + " sessions, " +
                                            std::to_string(n) + " asked");
    }
    hv_session* to = &Need(out, "out");
    for (size_t i = 0; i < n; ++i) {
      const hv_day d = first + static_cast<hv_day>(i);
      Fill(m.Of(d), d, to[i]);
    }
    written = n;
    return HV_OK;
  });
}

HV_API hv_status hv_market_state_at(const hv_calendar* cal, hv_instant t, hv_market_state* state,
                                    hv_day* day) {
  return HvGuarded([&]() -> hv_status {
    const hv::core::MarketSessions& m = Need(cal, "calendar").Sessions();
    hv_market_state& s = Need(state, "state");
    hv_day& d = Need(day, "day");
    int32_t on = 0;
    s = static_cast<hv_market_state>(m.StateAt(t, &on));
    d = on;
    return HV_OK;
  });
}

HV_API hv_status hv_is_open(const hv_calendar* cal, hv_instant t, int32_t* open) {
  return HvGuarded([&]() -> hv_status {
    const hv::core::MarketSessions& m = Need(cal, "calendar").Sessions();
    Need(open, "open") = m.IsOpen(t) ? 1 : 0;
    return HV_OK;
  });
}

HV_API hv_status hv_next_open(const hv_calendar* cal, hv_instant t, hv_instant* out) {
  return Instant(cal, t, out, &hv::core::MarketSessions::NextOpen, "no open after the instant");
}
HV_API hv_status hv_next_close(const hv_calendar* cal, hv_instant t, hv_instant* out) {
  return Instant(cal, t, out, &hv::core::MarketSessions::NextClose, "no close after the instant");
}
HV_API hv_status hv_prev_open(const hv_calendar* cal, hv_instant t, hv_instant* out) {
  return Instant(cal, t, out, &hv::core::MarketSessions::PrevOpen, "no open before the instant");
}
HV_API hv_status hv_prev_close(const hv_calendar* cal, hv_instant t, hv_instant* out) {
  return Instant(cal, t, out, &hv::core::MarketSessions::PrevClose, "no close before the instant");
}

HV_API hv_status hv_trading_seconds(const hv_calendar* cal, hv_instant from, hv_instant to,
                                    int64_t* seconds) {
  return HvGuarded([&]() -> hv_status {
    const hv::core::MarketSessions& m = Need(cal, "calendar").Sessions();
    Need(seconds, "seconds") = m.SecondsBetween(from, to);
    return HV_OK;
  });
}

HV_API hv_status hv_early_closes(const hv_calendar* cal, int32_t year, hv_day* out, size_t capacity,
                                 size_t* count) {
  return HvGuarded([&]() -> hv_status {
    const hv::core::MarketSessions& m = Need(cal, "calendar").Sessions();
    size_t& found = Need(count, "count");
    if (capacity > 0) Need(out, "out");
    if (year < 1 || year > 9999) hv::Fail(hv::ErrorKind::Argument, "year " + std::to_string(year) + " is outside 1 .. 9999");
    const auto first = static_cast<int32_t>(
        std::chrono::sys_days{std::chrono::year{year} / 1 / 1}.time_since_epoch().count());
    const auto last = static_cast<int32_t>(
        std::chrono::sys_days{std::chrono::year{year} / 12 / 31}.time_since_epoch().count());
    size_t n = 0;
    for (int32_t d = std::max(first, m.FirstDay()); d <= std::min(last, m.LastDay()); ++d) {
      if (m.Of(d).flags & hv::core::Session::kEarlyClose) {
        if (n < capacity) out[n] = d;
        ++n;
      }
    }
    found = n;
    return HV_OK;
  });
}

HV_API hv_status hv_market_utc_offset(const hv_calendar* cal, hv_instant t, int32_t* offset) {
  return HvGuarded([&]() -> hv_status {
    const hv::core::MarketSessions& m = Need(cal, "calendar").Sessions();
    Need(offset, "offset") = m.OffsetAt(t);
    return HV_OK;
  });
}

HV_API const char* hv_market_state_name(hv_market_state state) {
  if (state < 0 || state >= static_cast<hv_market_state>(std::size(kStateNames))) return nullptr;
  return kStateNames[state];
}

}  // extern "C"
