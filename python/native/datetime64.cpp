#include "datetime64.h"

#include <chrono>
#include <ratio>

#include "hvcalendar/calendar.h"

namespace hvpy {

namespace {

using Base = Datetime64Unit::Base;
// A tick count of femto- or attoseconds per day, and a value times its unit's multiple
// where that leaves 64 bits, need more.
__extension__ using Wide = __int128;

constexpr int kFirstYear = 100, kLastYear = 9999;

template <class Int>
DayOfValue OfDays(Int days, bool midnight = true) {
  if (days < HV_DAY_MIN || days > HV_DAY_MAX) return {};
  return {static_cast<int64_t>(days), midnight, true};
}

// A count of some days each.
DayOfValue OfDayUnits(int64_t value, int64_t daysEach) {
  int64_t days = 0;
  if (__builtin_mul_overflow(value, daysEach, &days)) return {};
  return OfDays(days);
}

// Ticks of a unit shorter than a day: the day they fall on (rounding down, as numpy's
// cast to days does) and whether they start it.
template <class Period>
DayOfValue OfTicks(int64_t value, int64_t multiple) {
  using std::chrono::days;
  constexpr Wide kPerDay = Wide{days::period::num} * Period::den / (Wide{days::period::den} * Period::num);
  int64_t ticks = 0;
  if constexpr (kPerDay <= INT64_MAX) {
    if (!__builtin_mul_overflow(value, multiple, &ticks)) {
      using Ticks = std::chrono::duration<int64_t, Period>;
      const Ticks t{ticks};
      return OfDays(std::chrono::floor<days>(t).count(), t % days{1} == Ticks::zero());
    }
  }
  const Wide wide = Wide{value} * multiple;
  Wide day = wide / kPerDay;
  const Wide rest = wide % kPerDay;
  if (rest < 0) --day;
  return OfDays(day, rest == 0);
}

// Months since 1970-01: the first of that month. Bounded first, as chrono's year holds
// only -32767 .. 32767.
DayOfValue OfMonths(int64_t value, int64_t monthsEach) {
  constexpr int64_t kFirst = (kFirstYear - 1970) * 12, kLast = (kLastYear - 1970) * 12 + 11;
  int64_t n = 0;
  if (__builtin_mul_overflow(value, monthsEach, &n) || n < kFirst || n > kLast) return {};
  using namespace std::chrono;
  const year_month month = year{1970} / January + months{n};
  return OfDays(sys_days{month / 1}.time_since_epoch().count());
}

// Calls visit with the conversion of one value of `unit`, chosen once for many values.
template <class Visit>
auto WithConversion(Datetime64Unit unit, Visit visit) {
  const int64_t m = unit.multiple;
  switch (unit.base) {
    case Base::years:
      return visit([m](int64_t v) { return m <= INT64_MAX / 12 ? OfMonths(v, m * 12) : DayOfValue{}; });
    case Base::months: return visit([m](int64_t v) { return OfMonths(v, m); });
    case Base::weeks:  // numpy's weeks count from 1970-01-01 too
      return visit([m](int64_t v) { return m <= INT64_MAX / 7 ? OfDayUnits(v, m * 7) : DayOfValue{}; });
    case Base::days: return visit([m](int64_t v) { return OfDayUnits(v, m); });
    case Base::hours: return visit([m](int64_t v) { return OfTicks<std::chrono::hours::period>(v, m); });
    case Base::minutes: return visit([m](int64_t v) { return OfTicks<std::chrono::minutes::period>(v, m); });
    case Base::seconds: return visit([m](int64_t v) { return OfTicks<std::chrono::seconds::period>(v, m); });
    case Base::milliseconds: return visit([m](int64_t v) { return OfTicks<std::milli>(v, m); });
    case Base::microseconds: return visit([m](int64_t v) { return OfTicks<std::micro>(v, m); });
    case Base::nanoseconds: return visit([m](int64_t v) { return OfTicks<std::nano>(v, m); });
    case Base::picoseconds: return visit([m](int64_t v) { return OfTicks<std::pico>(v, m); });
    case Base::femtoseconds: return visit([m](int64_t v) { return OfTicks<std::femto>(v, m); });
    case Base::attoseconds: break;
  }
  return visit([m](int64_t v) { return OfTicks<std::atto>(v, m); });
}

}  // namespace

std::optional<Base> BaseOfCode(std::string_view code) {
  struct Entry {
    std::string_view code;
    Base base;
  };
  static constexpr Entry kCodes[] = {
      {"Y", Base::years},         {"M", Base::months},        {"W", Base::weeks},
      {"D", Base::days},          {"h", Base::hours},         {"m", Base::minutes},
      {"s", Base::seconds},       {"ms", Base::milliseconds}, {"us", Base::microseconds},
      {"ns", Base::nanoseconds},  {"ps", Base::picoseconds},  {"fs", Base::femtoseconds},
      {"as", Base::attoseconds},
  };
  for (const Entry& e : kCodes) {
    if (e.code == code) return e.base;
  }
  return std::nullopt;
}

DayOfValue DayOfDatetime64(int64_t value, Datetime64Unit unit) {
  return WithConversion(unit, [value](auto convert) { return convert(value); });
}

size_t DaysOfDatetime64(const int64_t* values, size_t n, Datetime64Unit unit, int64_t* out) {
  return WithConversion(unit, [&](auto convert) {
    for (size_t i = 0; i < n; ++i) {
      if (values[i] == kNaT) {
        out[i] = kNaT;
        continue;
      }
      const DayOfValue day = convert(values[i]);
      if (!day.in_range || !day.midnight) return i;
      out[i] = day.day;
    }
    return n;
  });
}

}  // namespace hvpy
