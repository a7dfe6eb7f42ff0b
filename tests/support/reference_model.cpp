#include "reference_model.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "hvcalendar/hvcalendar.h"

namespace hvtest {
namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};

year_month_day Civil(int64_t day) { return year_month_day{kEpoch + days{day}}; }

}  // namespace

int64_t DayOf(double dateTime) { return static_cast<int64_t>(std::trunc(dateTime)); }

unsigned IsoWeekdayOf(int64_t day) { return weekday{kEpoch + days{day}}.iso_encoding(); }

int CivilYear(int64_t day) { return static_cast<int>(Civil(day).year()); }

std::vector<RefDay> ReferenceDays(const FixtureDb& db, const std::string& country,
                                  const bool week[7], int64_t first, int64_t last) {
  std::vector<RefDay> out;
  for (int64_t d = first; d <= last; ++d) {
    RefDay r{};
    r.day = d;
    r.weekday = IsoWeekdayOf(d);
    r.maskWorking = week[r.weekday - 1];
    r.working = r.maskWorking;
    r.reason = etnone;
    const year_month_day ymd = Civil(d);
    for (const HolidayRow& h : db.holidays) {
      if (h.country != country) continue;
      const int y = static_cast<int>(ymd.year());
      if (h.day == static_cast<int>(unsigned(ymd.day())) &&
          h.month == static_cast<int>(unsigned(ymd.month())) && h.from <= y && y <= h.to) {
        r.holiday = true;
        r.working = false;
        r.reason = etHoliday;
        r.nameRef = h.guid;
      }
    }
    for (bool work : {true, false}) {
      std::vector<const ExceptionRow*> rows;
      for (const ExceptionRow& x : db.exceptions) {
        if (x.country == country && x.work == work && DayOf(x.day) == d) rows.push_back(&x);
      }
      std::stable_sort(rows.begin(), rows.end(),
                       [](const ExceptionRow* a, const ExceptionRow* b) { return a->day < b->day; });
      for (const ExceptionRow* x : rows) {
        (work ? r.workTransfer : r.offTransfer) = true;
        r.working = work;
        r.reason = work ? etworkday : etdayoff;
        r.nameRef = x->guid;
      }
    }
    out.push_back(r);
  }
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    out[i].preHoliday = out[i].working && !out[i + 1].working;
  }
  return out;
}

}  // namespace hvtest
