// The working days of a week, as a host passes them with every call.
#pragma once

#include <array>
#include <cstdint>

#include "core/civil.h"

namespace hv::core {

class WeekMask {
 public:
  WeekMask() = default;
  // Bit 0 is Monday ... bit 6 Sunday.
  static WeekMask FromBits(unsigned bits);
  static WeekMask FromPattern(const char* pattern);  // "1111100"

  bool IsWorking(unsigned isoWeekday) const { return (bits_ >> (isoWeekday - 1)) & 1u; }
  bool IsWorking(Day d) const { return IsWorking(IsoWeekday(d)); }
  unsigned WorkingDaysPerWeek() const;
  unsigned Bits() const { return bits_; }
  bool operator==(const WeekMask&) const = default;

  // Days of [first, last] (both included) that the week marks working; 0 when last < first.
  int64_t CountWorking(Day first, Day last) const;
  // Working days among `count` (0..6) days from the weekday `isoWeekday` on.
  unsigned WorkingOf(unsigned isoWeekday, unsigned count) const {
    const unsigned twice = bits_ | (bits_ << 7);  // the week, then the week again
    return BitsIn((twice >> (isoWeekday - 1)) & ((1u << count) - 1));
  }

 private:
  static unsigned BitsIn(unsigned sevenBits) {
    unsigned n = 0;
    for (; sevenBits; sevenBits &= sevenBits - 1) ++n;
    return n;
  }
  unsigned bits_ = 0;
};

}  // namespace hv::core
