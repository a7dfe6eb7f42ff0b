#include "core/period_ymd.h"

namespace hv::core {

PeriodYMD SplitPeriod(Day first, Day second) {
  using namespace std::chrono;
  if (DaysBetween(first, second) < 1) return {0, 0, 0};
  const year_month_day a{first}, b{second};
  const int ay = static_cast<int>(a.year()), by = static_cast<int>(b.year());
  const unsigned am = static_cast<unsigned>(a.month()), bm = static_cast<unsigned>(b.month());
  int64_t months = 12 * (int64_t{by} - ay) + (int64_t{bm} - am);
  int64_t days = int64_t{static_cast<unsigned>(b.day())} - static_cast<unsigned>(a.day());
  if (days < 0) {
    months -= 1;
    days += DaysInMonth(by, bm);
  }
  if (days < 0) days = DaysBetween(AddMonthsClamped(first, months), second);
  const int64_t years = months / 12;
  return {static_cast<int32_t>(years), static_cast<uint8_t>(months - 12 * years),
          static_cast<uint8_t>(days)};
}

}  // namespace hv::core
