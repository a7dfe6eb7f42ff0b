#include "calc/period_ymd.h"

#include "interface/text.h"

namespace hv::calc {

TPeriodYMD GetPeriodYMD(TDateTime first, TDateTime second) {
  if (DayNumber(second) - DayNumber(first) < 1) return {0, 0, 0};
  Civil a = CivilOf(first);
  Civil b = CivilOf(second);
  int64_t months = 12 * (int64_t{b.year} - a.year) + (int64_t{b.month} - a.month);
  int64_t days = int64_t{b.day} - a.day;
  if (days < 0) {
    months -= 1;
    days += DaysInMonth(b.year, b.month);
  }
  if (days < 0) {
    days = DayNumber(second) - DayNumber(AddMonths(StartOfDay(first), months));
  }
  int64_t years = months / 12;
  return {static_cast<int32_t>(years), static_cast<uint8_t>(months - 12 * years),
          static_cast<uint8_t>(days)};
}

std::u16string PeriodYMDTraceLine(const TPeriodYMD& split) {
  return u"GetPeriodYMD: y- " + DecimalU16(split.years) + u", m-" +
         DecimalU16(split.months) + u", d-" + DecimalU16(split.days);
}

}  // namespace hv::calc
