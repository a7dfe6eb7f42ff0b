// The date vocabulary of the reference algorithms: serial dates, as the queries bind them.
#pragma once

#include <cstdint>
#include <string>

#include "abi/options.h"
#include "base/text.h"
#include "core/civil.h"
#include "core/day_count_360.h"
#include "core/period_ymd.h"
#include "core/serial_date.h"
#include "hvcalendar/hvcalendar.h"

namespace hv::literal {

using TDateTime = double;
using abi::CalcOptions;
using core::AddDays;
using core::Civil;
using core::EndOfDay;
using core::AddMonths;
using core::CivilOf;
using core::DayNumber;
using core::InSupportedRange;
using core::IsoWeekday;
using core::MakeDate;
using core::WeekMask;
using TPeriodYMD = core::PeriodYMD;

// Midnight of day/month/year as read from a holiday row; HV_ERR_DATE_ENCODE when they form
// no date (29 February of a common year, 31 April, a month 13, a day 0).
inline TDateTime HolidayDate(int64_t year, int64_t month, int64_t day) {
  return static_cast<double>(core::DayNumberOf(core::MakeDay(year, month, day)));
}

inline TPeriodYMD GetPeriodYMD(TDateTime first, TDateTime second) {
  return core::SplitPeriod(core::SysDaysOf(DayNumber(first)), core::SysDaysOf(DayNumber(second)));
}

// "GetPeriodYMD: y- %d, m-%d, d-%d"
inline std::u16string PeriodYMDTraceLine(const TPeriodYMD& split) {
  return u"GetPeriodYMD: y- " + DecimalU16(split.years) + u", m-" +
         DecimalU16(split.months) + u", d-" + DecimalU16(split.days);
}

inline void CalcDayCount360(const CalcOptions& options, HVRResultCalc& res, TDateTime first,
                            TDateTime second) {
  const core::DayCount360 c = core::CountDays360(
      options.CalcType == HV_CALC_30360 ? core::Convention360::US : core::Convention360::European,
      options.CalcFirstDay, core::SysDaysOf(DayNumber(first)), core::SysDaysOf(DayNumber(second)));
  res.InPerDays = static_cast<uint16_t>(c.days);  // the record's count wraps
  res.InPerWorkDays = 0;
  res.InPerFullWeak = 0;
  res.InPerHoliDays = 0;
  res.InPerWeak = 0;
  res.InPerYear = c.years;
  res.InPerMonth = c.months;
}

}  // namespace hv::literal
