// The calculations' private copies of the host's options and week mask.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "hvcalendar/hvcalendar.h"

namespace hv::calc {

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

// Working days of the week; index 1 (Monday) .. 7 (Sunday).
class WeekMask {
 public:
  WeekMask() = default;
  static WeekMask FromHost(const TWorkWeekMask& mask);
  static WeekMask FromPattern(const char* pattern);  // "1111100"

  bool IsWorking(unsigned isoWeekday) const { return days_[isoWeekday - 1]; }
  unsigned WorkingDaysPerWeek() const;

 private:
  std::array<bool, 7> days_{};
};

}  // namespace hv::calc
