// Private copies of the options and the week mask a host passes by value.
#pragma once

#include <cstdint>
#include <string>

#include "core/week_mask.h"
#include "hvcalendar/hvcalendar.h"

namespace hv::abi {

struct CalcOptions {
  std::u16string country;
  std::u16string counrysub;
  bool CalcFirstDay = true;
  int32_t CalcType = HV_CALC_CALENDAR;
  uint8_t FirstDayOfWeek = 2;
  bool CalcFirstWD = false;
  bool CalcLastWD = false;
  HVHolidays CalcTypeHoliDays{};
  bool GetHolidaysInfo = false;
  std::u16string HolidaysInfoLang;

  static CalcOptions FromHost(const HVCalcOptions& options);
};

// Non-zero flags are working days.
core::WeekMask WeekFromHost(const TWorkWeekMask& mask);

}  // namespace hv::abi
