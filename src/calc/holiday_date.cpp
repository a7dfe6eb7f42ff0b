#include "calc/holiday_date.h"

#include <string>

#include "interface/error.h"

namespace hv::calc {

TDateTime HolidayDate(int64_t year, int64_t month, int64_t day) {
  if (year < -32767 || year > 32767 || month < 1 || month > 12 || day < 1 || day > 31) {
    Fail(ErrorKind::DateEncode, "no such date: day " + std::to_string(day) + " of month " +
                                    std::to_string(month) + " in " + std::to_string(year));
  }
  return MakeDate(static_cast<int>(year), static_cast<unsigned>(month),
                  static_cast<unsigned>(day));
}

}  // namespace hv::calc
