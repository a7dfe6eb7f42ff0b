#include "calc/day_count_360.h"

#include <cstdint>

namespace hv::calc {

void CalcDayCount360(const CalcOptions& options, HVRResultCalc& res, TDateTime first,
                     TDateTime second) {
  Civil a = CivilOf(first);
  Civil b = CivilOf(second);
  int64_t y1 = a.year, m1 = a.month, d1 = a.day;
  int64_t y2 = b.year, m2 = b.month, d2 = b.day;

  if (d1 == 31) d1 = 30;
  if (d2 == 31) {
    if (options.CalcType == HV_CALC_30360 && d1 < 30 && m1 == m2) {
      d2 = 1;
      if (++m2 == 13) {
        m2 = 1;
        ++y2;
      }
    } else {
      d2 = 30;
    }
  }

  int64_t count = 360 * (y2 - y1) + 30 * (m2 - m1) + (d2 - d1);
  res.InPerDays = static_cast<uint16_t>(count);
  res.InPerWorkDays = 0;
  res.InPerFullWeak = 0;
  res.InPerHoliDays = 0;
  res.InPerWeak = 0;
  if (options.CalcFirstDay) res.InPerDays = static_cast<uint16_t>(res.InPerDays + 1);

  int64_t months = 12 * (y2 - y1) + (m2 - m1) - (d2 < d1 ? 1 : 0);
  if (months < 0) months = 0;
  res.InPerYear = static_cast<uint16_t>(months / 12);
  res.InPerMonth = static_cast<uint16_t>(months % 12);
}

}  // namespace hv::calc
