#include "core/week_mask.h"

#include <bit>

namespace hv::core {

WeekMask WeekMask::FromBits(unsigned bits) {
  WeekMask w;
  w.bits_ = bits & 0x7Fu;
  return w;
}

WeekMask WeekMask::FromPattern(const char* pattern) {
  unsigned bits = 0;
  for (int i = 0; i < 7 && pattern[i]; ++i) {
    if (pattern[i] == '1') bits |= 1u << i;
  }
  return FromBits(bits);
}

unsigned WeekMask::WorkingDaysPerWeek() const { return BitsIn(bits_); }

int64_t WeekMask::CountWorking(Day first, Day last) const {
  const int64_t n = DaysBetween(first, last) + 1;
  if (n <= 0) return 0;
  return (n / 7) * WorkingDaysPerWeek() + WorkingOf(IsoWeekday(first), static_cast<unsigned>(n % 7));
}

}  // namespace hv::core
