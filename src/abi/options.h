// The options and the week mask a host passes by value, read once. The texts are views of
// the host's: they stay valid for the call, and a call keeps nothing of them after.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/week_mask.h"
#include "hvcalendar/hvcalendar.h"

namespace hv::abi {

struct CalcOptions {
  std::u16string_view country;
  const char16_t* counrysub = nullptr;  // carried only: no calculation reads it
  bool CalcFirstDay = true;
  int32_t CalcType = HV_CALC_CALENDAR;
  uint8_t FirstDayOfWeek = 2;
  bool CalcFirstWD = false;
  bool CalcLastWD = false;
  HVHolidays CalcTypeHoliDays{};
  bool GetHolidaysInfo = false;
  std::u16string_view HolidaysInfoLang;

  static CalcOptions FromHost(const HVCalcOptions& options);
};

// Non-zero flags are working days.
core::WeekMask WeekFromHost(const TWorkWeekMask& mask);

}  // namespace hv::abi
