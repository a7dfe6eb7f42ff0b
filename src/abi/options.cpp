#include "abi/options.h"

#include "base/text.h"

namespace hv::abi {

CalcOptions CalcOptions::FromHost(const HVCalcOptions& o) {
  CalcOptions c;
  c.country = hv::FromHost(o.country);
  c.counrysub = hv::FromHost(o.counrysub);
  c.CalcFirstDay = o.CalcFirstDay != 0;
  c.CalcType = o.CalcType;
  c.FirstDayOfWeek = o.FirstDayOfWeek;
  c.CalcFirstWD = o.CalcFirstWD != 0;
  c.CalcLastWD = o.CalcLastWD != 0;
  c.CalcTypeHoliDays = o.CalcTypeHoliDays;
  c.GetHolidaysInfo = o.GetHolidaysInfo != 0;
  c.HolidaysInfoLang = hv::FromHost(o.HolidaysInfoLang);
  return c;
}

core::WeekMask WeekFromHost(const TWorkWeekMask& mask) {
  unsigned bits = 0;
  for (int i = 0; i < 7; ++i) {
    if (mask.days[i]) bits |= 1u << i;
  }
  return core::WeekMask::FromBits(bits);
}

}  // namespace hv::abi
