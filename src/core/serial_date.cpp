#include "core/serial_date.h"

#include <cmath>
#include <string>

#include "base/error.h"

namespace hv::core {
namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};
constexpr double kMsPerDay = 86400000.0;

// Milliseconds since midnight, 0 .. 86399999.
int64_t MillisOfDay(TDateTime date) {
  double t = TimeOfDay(date);
  int64_t ms = static_cast<int64_t>(std::llround(t * kMsPerDay));
  return ms >= 86400000 ? 86399999 : ms;
}

// Years 100-01-01 .. 9999-12-31 as day numbers.
const int64_t kFirstDay = DayNumberOf(sys_days{year{100} / January / 1});
const int64_t kLastDay = DayNumberOf(sys_days{year{9999} / December / 31});

}  // namespace

int64_t DayNumber(TDateTime date) { return static_cast<int64_t>(std::trunc(date)); }

double TimeOfDay(TDateTime date) { return std::fabs(date - std::trunc(date)); }

TDateTime Compose(int64_t dayNumber, double timeOfDay) {
  double d = static_cast<double>(dayNumber);
  return dayNumber >= 0 ? d + timeOfDay : d - timeOfDay;
}

sys_days SysDaysOf(int64_t dayNumber) { return kEpoch + days{dayNumber}; }

int64_t DayNumberOf(sys_days day) { return (day - kEpoch).count(); }

Civil CivilOf(TDateTime date) {
  year_month_day ymd{SysDaysOf(DayNumber(date))};
  return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
          static_cast<unsigned>(ymd.day())};
}

unsigned IsoWeekday(TDateTime date) {
  // Day 0, 30 December 1899, was a Saturday (6).
  const int64_t r = (DayNumber(date) + 5) % 7;
  return static_cast<unsigned>(r < 0 ? r + 7 : r) + 1;
}


bool IsValidDate(int y, unsigned m, unsigned d) {
  return y >= -32767 && y <= 32767 && year_month_day{year{y}, month{m}, day{d}}.ok();
}

TDateTime MakeDate(int y, unsigned m, unsigned d) {
  if (!IsValidDate(y, m, d)) {
    Fail(ErrorKind::DateEncode, "no such date: day " + std::to_string(d) + " of month " +
                                    std::to_string(m) + " in " + std::to_string(y));
  }
  return static_cast<double>(DayNumberOf(sys_days{year{y} / month{m} / day{d}}));
}

TDateTime StartOfDay(TDateTime date) { return Compose(DayNumber(date), 0.0); }

TDateTime EndOfDay(TDateTime date) {
  return Compose(DayNumber(date), 86399999.0 / kMsPerDay);
}

TDateTime AddDays(TDateTime date, int64_t n) {
  // Midnight stays midnight: no time of day to carry.
  if (date == std::trunc(date)) return static_cast<double>(DayNumber(date) + n);
  return Compose(DayNumber(date) + n, static_cast<double>(MillisOfDay(date)) / kMsPerDay);
}

TDateTime AddMonths(TDateTime date, int64_t n) {
  Civil c = CivilOf(date);
  int64_t total = static_cast<int64_t>(c.year) * 12 + (c.month - 1) + n;
  int64_t y = total >= 0 ? total / 12 : (total - 11) / 12;
  unsigned m = static_cast<unsigned>(total - y * 12) + 1;
  if (y < -32767 || y > 32767) Fail(ErrorKind::Argument, "date out of range");
  unsigned d = std::min(c.day, DaysInMonth(static_cast<int>(y), m));
  int64_t dayNumber = DayNumberOf(sys_days{year{static_cast<int>(y)} / month{m} / day{d}});
  return Compose(dayNumber, static_cast<double>(MillisOfDay(date)) / kMsPerDay);
}

bool InSupportedRange(TDateTime date) {
  if (!std::isfinite(date) || date < -1e6 || date > 1e7) return false;
  int64_t n = DayNumber(date);
  return n >= kFirstDay && n <= kLastDay;
}

void CheckDateArgument(TDateTime date, const char* what) {
  if (!InSupportedRange(date)) {
    Fail(ErrorKind::Argument,
         std::string(what) + " is not a date of the years 100 to 9999");
  }
}

}  // namespace hv::core
