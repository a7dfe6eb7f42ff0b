#include "exports/literal/day_count_360.h"

namespace hv::literal {

void CalcDayCount360(const CalcOptions& options, HVRResultCalc& res, TDateTime first,
                     TDateTime second) {
  const Civil a = CivilOf(first), b = CivilOf(second);
  int64_t y1 = a.year, m1 = a.month, d1 = a.day;
  int64_t y2 = b.year, m2 = b.month, d2 = b.day;
  if (d1 == 31) d1 = 30;
  if (d2 == 31) {
    const bool rolls = options.CalcType == HV_CALC_30360 && d1 < 30 && m1 == m2;
    d2 = rolls ? 1 : 30;
    if (rolls && ++m2 > 12) {
      m2 = 1;
      ++y2;
    }
  }
  const int64_t days = 360 * (y2 - y1) + 30 * (m2 - m1) + (d2 - d1) + (options.CalcFirstDay ? 1 : 0);
  int64_t months = 12 * (y2 - y1) + (m2 - m1);
  if (d2 < d1) --months;
  if (months < 0) months = 0;
  res.InPerDays = static_cast<uint16_t>(days);
  res.InPerWorkDays = 0;
  res.InPerFullWeak = 0;
  res.InPerHoliDays = 0;
  res.InPerWeak = 0;
  res.InPerYear = static_cast<uint16_t>(months / 12);
  res.InPerMonth = static_cast<uint16_t>(months % 12);
}

}  // namespace hv::literal
