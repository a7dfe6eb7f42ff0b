#include "abi/date_units.h"

#include "base/error.h"
#include "core/serial_date.h"

namespace hv::abi {
namespace {

void CheckResult(double date) {
  if (!core::InSupportedRange(date)) {
    Fail(ErrorKind::Argument, "the moved date would lie outside the years 100 to 9999");
  }
}

}  // namespace

double ShiftByCalendarUnits(double start, int64_t k, uint8_t unit, bool addFirstDay) {
  double date = start;
  switch (unit) {
    case kUnitDays: date = core::AddDays(start, k); break;
    case kUnitWeeks: date = core::AddDays(start, 7 * k); break;
    case kUnitMonths: date = core::AddMonths(start, k); break;
    case kUnitYears: date = core::AddMonths(start, 12 * k); break;
  }
  CheckResult(date);
  if (addFirstDay) date = core::AddDays(date, 1);
  CheckResult(date);
  return date;
}

}  // namespace hv::abi
