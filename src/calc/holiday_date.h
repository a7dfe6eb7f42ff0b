// The date of a recurring holiday in one year.
#pragma once

#include <cstdint>

#include "calc/dates.h"

namespace hv::calc {

// Midnight of day/month/year as read from a holiday row; HV_ERR_DATE_ENCODE when they form
// no date (29 February of a common year, 31 April, a month 13, a day 0).
TDateTime HolidayDate(int64_t year, int64_t month, int64_t day);

}  // namespace hv::calc
