#include "abi/options.h"

#include <string>

namespace {

std::u16string_view ViewOf(const char16_t* text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

}  // namespace

namespace hv::abi {

CalcOptions CalcOptions::FromHost(const HVCalcOptions& o) {
  CalcOptions c;
  c.country = ViewOf(o.country);
  c.counrysub = o.counrysub;
  c.CalcFirstDay = o.CalcFirstDay != 0;
  c.CalcType = o.CalcType;
  c.FirstDayOfWeek = o.FirstDayOfWeek;
  c.CalcFirstWD = o.CalcFirstWD != 0;
  c.CalcLastWD = o.CalcLastWD != 0;
  c.CalcTypeHoliDays = o.CalcTypeHoliDays;
  c.GetHolidaysInfo = o.GetHolidaysInfo != 0;
  c.HolidaysInfoLang = ViewOf(o.HolidaysInfoLang);
  return c;
}

core::WeekMask WeekFromHost(const TWorkWeekMask& mask) {
  unsigned bits = 0;
  for (int i = 0; i < 7; ++i) bits |= static_cast<unsigned>(mask.days[i] != 0) << i;
  return core::WeekMask::FromBits(bits);
}

}  // namespace hv::abi
