// hv_*: calendars of a key, and their questions.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/text.h"
#include "core/day_count_360.h"
#include "exports/hv/handles.h"
#include "exports/hv/key_search.h"

using hv::core::Day;
using hv::exports::DayArg;
using hv::exports::DayOut;
using hv::exports::HvGuarded;
using hv::exports::Need;

namespace {

// The covered years: the database's own record, else the years the rows span.
void SetCoverage(hv_calendar& cal) {
  const auto& rows = cal.calendar->Rows();
  if (rows.coverage) {
    cal.firstYear = rows.coverage->firstYear;
    cal.lastYear = rows.coverage->lastYear;
  } else if (cal.calendar->HasSpan()) {
    cal.firstYear = hv::core::YearOf(cal.calendar->SpanFirst());
    cal.lastYear = hv::core::YearOf(cal.calendar->SpanLast());
  }
  if (cal.lastYear >= cal.firstYear) {
    using namespace std::chrono;
    cal.coveredFirst = sys_days{year{cal.firstYear} / January / 1};
    cal.coveredLast = sys_days{year{cal.lastYear} / December / 31};
  }
}

// The notice of an answer that reaches past the covered years; apart, so that the answer
// within them stays a few instructions.
[[gnu::noinline, gnu::cold]] hv_status OutsideCoverage(const hv_calendar& cal) {
  if (cal.lastYear < cal.firstYear) {
    return hv::exports::OutsideData("no holiday data for " + cal.key.key +
                                    ": only the week counts");
  }
  return hv::exports::OutsideData("the holiday data of " + cal.key.key + " covers " +
                                  std::to_string(cal.firstYear) + " to " +
                                  std::to_string(cal.lastYear) +
                                  "; outside them only the week counts");
}

// HV_OUTSIDE_DATA when [first, last] reaches past the covered years, else HV_OK.
hv_status Coverage(const hv_calendar& cal, Day first, Day last) {
  if (cal.lastYear >= cal.firstYear && std::min(first, last) >= cal.coveredFirst &&
      std::max(first, last) <= cal.coveredLast) {
    return HV_OK;
  }
  return OutsideCoverage(cal);
}

Day Following(const hv_calendar& c, Day d) {
  auto found = c.calendar->NextWorking(d, hv::core::kLastSupportedDay, c.week);
  if (!found) hv::Fail(hv::ErrorKind::Limit, "no working day on or after the day");
  return *found;
}

Day Preceding(const hv_calendar& c, Day d) {
  auto found = c.calendar->PrevWorking(d, hv::core::kFirstSupportedDay, c.week);
  if (!found) hv::Fail(hv::ErrorKind::Limit, "no working day on or before the day");
  return *found;
}

// The month with its year: with few working days the following one may lie a year on.
std::chrono::year_month MonthOf(Day d) {
  const std::chrono::year_month_day ymd{d};
  return ymd.year() / ymd.month();
}

Day Adjust(const hv_calendar& c, Day d, hv_convention convention) {
  switch (convention) {
    case HV_UNADJUSTED: return d;
    case HV_FOLLOWING: return Following(c, d);
    case HV_PRECEDING: return Preceding(c, d);
    case HV_MODIFIED_FOLLOWING: {
      const Day f = Following(c, d);
      return MonthOf(f) == MonthOf(d) ? f : Preceding(c, d);
    }
    case HV_MODIFIED_PRECEDING: {
      const Day p = Preceding(c, d);
      return MonthOf(p) == MonthOf(d) ? p : Following(c, d);
    }
    case HV_NEAREST: {
      auto f = c.calendar->NextWorking(d, hv::core::kLastSupportedDay, c.week);
      auto p = c.calendar->PrevWorking(d, hv::core::kFirstSupportedDay, c.week);
      if (!f && !p) hv::Fail(hv::ErrorKind::Limit, "no working day near the day");
      if (!p) return *f;
      if (!f) return *p;
      return hv::core::DaysBetween(d, *f) <= hv::core::DaysBetween(*p, d) ? *f : *p;
    }
  }
  hv::Fail(hv::ErrorKind::Argument, "unknown convention " + std::to_string(convention));
}

Day AddWorking(const hv_calendar& c, Day from, int64_t n) {
  if (n == 0) return Following(c, from);
  if (n > 4'000'000 || n < -4'000'000) {
    hv::Fail(hv::ErrorKind::Argument, "the moved day would lie outside 0100-01-01 .. 9999-12-31");
  }
  auto found = c.calendar->NthWorking(from, n, c.week);
  if (!found) {
    if (c.week.WorkingDaysPerWeek() == 0) hv::Fail(hv::ErrorKind::Limit, "the week has no working day");
    hv::Fail(hv::ErrorKind::Argument, "the moved day would lie outside 0100-01-01 .. 9999-12-31");
  }
  return *found;
}

}  // namespace

extern "C" {

HV_API hv_status hv_calendar_open(hv_db* db, const char* key, const uint8_t* week, hv_calendar** out) {
  return HvGuarded([&]() -> hv_status {
    hv_db& d = Need(db, "database");
    hv_calendar*& result = Need(out, "out");
    const std::string typed = hv::exports::NeedText(key, "key");
    if (d.pushed) {
      // The newest push, when the server can tell; else the version the handle holds.
      try {
        d.Refresh();
      } catch (const hv::Error&) {
      }
    }
    const auto contents = d.Current();
    const hv::store::KeyRow* row = hv::exports::FindKey(contents->keys, typed);
    if (!row) hv::exports::FailUnknownKey(contents->keys, typed);
    auto cal = std::make_unique<hv_calendar>();
    cal->module = contents->module;
    cal->key = *row;
    cal->calendar = contents->module->CalendarFor(hv::FromUtf8(row->key));
    unsigned bits = 0;
    for (int i = 0; i < 7; ++i) {
      if (week ? week[i] : row->week[i]) bits |= 1u << i;
    }
    cal->week = hv::core::WeekMask::FromBits(bits);
    for (int i = 0; i < 7; ++i) cal->key.week[i] = (bits >> i) & 1u;
    SetCoverage(*cal);
    result = cal.release();
    return HV_OK;
  });
}

HV_API void hv_calendar_close(hv_calendar* cal) { delete cal; }

HV_API hv_status hv_calendar_info_get(const hv_calendar* cal, hv_calendar_info* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_calendar_info& info = Need(out, "out");
    info.key = c.key.key.c_str();
    info.name = c.key.name.c_str();
    info.first_year = c.firstYear;
    info.last_year = c.lastYear;
    info.first_day_of_week = hv::exports::IsoFirstDayOfWeek(c.key.firstDayOfWeek);
    std::memcpy(info.week, c.key.week, 7);
    info.has_short_days = c.calendar->Rows().hasShortDays ? 1 : 0;
    return HV_OK;
  });
}

HV_API hv_status hv_is_working_day(const hv_calendar* cal, hv_day d, int32_t* working) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    const Day day = DayArg(d);
    Need(working, "working") = c.calendar->IsWorking(day, c.week) ? 1 : 0;
    return Coverage(c, day, day);
  });
}

HV_API hv_status hv_count(const hv_calendar* cal, hv_day first, hv_day last, hv_counts* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_counts& counts = Need(out, "out");
    const Day a = DayArg(first, "first"), b = DayArg(last, "last");
    counts = hv_counts{};
    if (b < a) return HV_OK;
    counts.calendar_days = hv::core::DaysBetween(a, b) + 1;
    const hv::core::Calendar::DayCounts days = c.calendar->CountDays(a, b, c.week);
    counts.working_days = days.working;
    counts.days_off = counts.calendar_days - counts.working_days;
    counts.holidays = days.offOnWeekWorkdays;
    counts.weeks = counts.calendar_days / 7;
    return Coverage(c, a, b);
  });
}

HV_API hv_status hv_add_working_days(const hv_calendar* cal, hv_day from, int64_t n, hv_day* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_day& result = Need(out, "out");
    const Day start = DayArg(from, "from");
    const Day found = AddWorking(c, start, n);
    result = DayOut(found);
    return Coverage(c, start, found);
  });
}

HV_API hv_status hv_adjust(const hv_calendar* cal, hv_day d, hv_convention convention, hv_day* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_day& result = Need(out, "out");
    const Day day = DayArg(d);
    const Day found = Adjust(c, day, convention);
    result = DayOut(found);
    return Coverage(c, day, found);
  });
}

HV_API hv_status hv_next_working_day(const hv_calendar* cal, hv_day d, hv_day* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_day& result = Need(out, "out");
    const Day day = DayArg(d);
    if (day == hv::core::kLastSupportedDay) hv::Fail(hv::ErrorKind::Limit, "no day after 9999-12-31");
    const Day found = Following(c, hv::core::AddDays(day, 1));
    result = DayOut(found);
    return Coverage(c, day, found);
  });
}

HV_API hv_status hv_prev_working_day(const hv_calendar* cal, hv_day d, hv_day* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_day& result = Need(out, "out");
    const Day day = DayArg(d);
    if (day == hv::core::kFirstSupportedDay) hv::Fail(hv::ErrorKind::Limit, "no day before 0100-01-01");
    const Day found = Preceding(c, hv::core::AddDays(day, -1));
    result = DayOut(found);
    return Coverage(c, found, day);
  });
}

HV_API hv_status hv_count_many(const hv_calendar* cal, const hv_day* first, const hv_day* last,
                               size_t n, int64_t* working) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    if (n == 0) return HV_OK;
    Need(first, "first");
    Need(last, "last");
    Need(working, "working");
    // Every day checked first: a failing call writes nothing.
    for (size_t i = 0; i < n; ++i) {
      DayArg(first[i], "first");
      DayArg(last[i], "last");
    }
    hv_status status = HV_OK;
    for (size_t i = 0; i < n; ++i) {
      const Day a = DayArg(first[i], "first"), b = DayArg(last[i], "last");
      working[i] = c.calendar->CountWorking(a, b, c.week);
      if (status == HV_OK && b >= a && Coverage(c, a, b) != HV_OK) status = HV_OUTSIDE_DATA;
    }
    return status;
  });
}

HV_API hv_status hv_add_many(const hv_calendar* cal, const hv_day* from, const int64_t* offsets,
                             size_t n, hv_convention roll, hv_day* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    if (n == 0) return HV_OK;
    Need(from, "from");
    Need(offsets, "offsets");
    Need(out, "out");
    // Moved into a buffer first: a move may fail half-way, and a failing call writes nothing.
    std::vector<hv_day> moved(n);
    hv_status status = HV_OK;
    for (size_t i = 0; i < n; ++i) {
      const Day start = DayArg(from[i], "from");
      const Day rolled = Adjust(c, start, roll);
      const Day found = offsets[i] == 0 ? rolled : AddWorking(c, rolled, offsets[i]);
      moved[i] = DayOut(found);
      if (status == HV_OK && Coverage(c, start, found) != HV_OK) status = HV_OUTSIDE_DATA;
    }
    std::copy(moved.begin(), moved.end(), out);
    return status;
  });
}

HV_API hv_status hv_days360(hv_day first, hv_day last, int32_t european, int32_t include_first,
                            int64_t* days) {
  return HvGuarded([&]() -> hv_status {
    int64_t& result = Need(days, "days");
    const Day a = DayArg(first, "first"), b = DayArg(last, "last");
    result = hv::core::CountDays360(european ? hv::core::Convention360::European
                                             : hv::core::Convention360::US,
                                    include_first != 0, a, b).days;
    return HV_OK;
  });
}

}
