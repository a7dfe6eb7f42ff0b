// The units CalcDate moves by, and its moves by calendar units.
#pragma once

#include <cstdint>

namespace hv::abi {

enum DateUnit : uint8_t {
  kUnitDays = 0,
  kUnitWorkDays = 1,
  kUnitDaysOff = 2,
  kUnitWeeks = 3,
  kUnitMonths = 4,
  kUnitYears = 5,
};

// A serial date moved by k days, weeks, months or years with the time of day kept (a
// month cut to a shorter month's last day), then one day more when `addFirstDay`.
// HV_ERR_ARGUMENT when the date would leave the years 100 to 9999.
double ShiftByCalendarUnits(double start, int64_t k, uint8_t unit, bool addFirstDay);

}  // namespace hv::abi
