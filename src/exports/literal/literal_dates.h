// The date vocabulary of the reference algorithms: serial dates, as the queries bind them.
#pragma once

#include <cstdint>
#include <string>

#include "abi/options.h"
#include "base/text.h"
#include "core/civil.h"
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
using core::StartOfDay;
using core::WeekMask;

// Midnight of day/month/year as read from a holiday row; HV_ERR_DATE_ENCODE when they form
// no date (29 February of a common year, 31 April, a month 13, a day 0).
inline TDateTime HolidayDate(int64_t year, int64_t month, int64_t day) {
  return static_cast<double>(core::DayNumberOf(core::MakeDay(year, month, day)));
}

}  // namespace hv::literal
