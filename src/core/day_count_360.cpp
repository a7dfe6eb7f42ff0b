#include "core/day_count_360.h"

namespace hv::core {

DayCount360 CountDays360(Convention360 convention, bool countFirstDay, Day first, Day second) {
  using namespace std::chrono;
  const year_month_day a{first}, b{second};
  int64_t y1 = static_cast<int>(a.year()), m1 = static_cast<unsigned>(a.month()),
          d1 = static_cast<unsigned>(a.day());
  int64_t y2 = static_cast<int>(b.year()), m2 = static_cast<unsigned>(b.month()),
          d2 = static_cast<unsigned>(b.day());

  if (d1 == 31) d1 = 30;
  if (d2 == 31) {
    if (convention == Convention360::US && d1 < 30 && m1 == m2) {
      d2 = 1;
      if (++m2 == 13) {
        m2 = 1;
        ++y2;
      }
    } else {
      d2 = 30;
    }
  }

  DayCount360 out{};
  out.days = 360 * (y2 - y1) + 30 * (m2 - m1) + (d2 - d1) + (countFirstDay ? 1 : 0);
  int64_t months = 12 * (y2 - y1) + (m2 - m1) - (d2 < d1 ? 1 : 0);
  if (months < 0) months = 0;
  out.years = static_cast<uint16_t>(months / 12);
  out.months = static_cast<uint16_t>(months % 12);
  return out;
}

}  // namespace hv::core
