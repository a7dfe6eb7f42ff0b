#include "core/civil.h"

#include <string>

#include "base/error.h"

namespace hv::core {

using namespace std::chrono;

unsigned DaysInMonth(int y, unsigned m) {
  return static_cast<unsigned>(year_month_day_last{year{y} / month{m} / last}.day());
}

Day MakeDay(int64_t y, int64_t m, int64_t d) {
  const bool ok = y >= -32767 && y <= 32767 && m >= 1 && m <= 12 && d >= 1 &&
                  d <= DaysInMonth(static_cast<int>(y), static_cast<unsigned>(m));
  if (!ok) {
    Fail(ErrorKind::DateEncode, "no such date: day " + std::to_string(d) + " of month " +
                                    std::to_string(m) + " in " + std::to_string(y));
  }
  return sys_days{year{static_cast<int>(y)} / month{static_cast<unsigned>(m)} /
                  day{static_cast<unsigned>(d)}};
}

Day AddMonthsClamped(Day d, int64_t n) {
  const year_month_day ymd{d};
  const int64_t total = int64_t{static_cast<int>(ymd.year())} * 12 +
                        (static_cast<unsigned>(ymd.month()) - 1) + n;
  const int64_t y = total >= 0 ? total / 12 : (total - 11) / 12;
  const unsigned m = static_cast<unsigned>(total - y * 12) + 1;
  if (y < -32767 || y > 32767) Fail(ErrorKind::Argument, "date out of range");
  const unsigned dd = std::min(static_cast<unsigned>(ymd.day()), DaysInMonth(static_cast<int>(y), m));
  return sys_days{year{static_cast<int>(y)} / month{m} / day{dd}};
}

}  // namespace hv::core
