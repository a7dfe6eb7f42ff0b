#include "calc/options.h"

#include "interface/text.h"

namespace hv::calc {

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

WeekMask WeekMask::FromHost(const TWorkWeekMask& mask) {
  WeekMask w;
  for (int i = 0; i < 7; ++i) w.days_[i] = mask.days[i] != 0;
  return w;
}

WeekMask WeekMask::FromPattern(const char* pattern) {
  WeekMask w;
  for (int i = 0; i < 7 && pattern[i]; ++i) w.days_[i] = pattern[i] == '1';
  return w;
}

unsigned WeekMask::WorkingDaysPerWeek() const {
  unsigned n = 0;
  for (bool d : days_) n += d ? 1 : 0;
  return n;
}

}  // namespace hv::calc
