// The working days of a week, as a host passes them with every call.
#pragma once

#include <array>
#include <cstdint>

#include "core/civil.h"

namespace hv::core {

// x / 7 for x below 2^23 (every supported day, counted from a Monday before them): the
// product with 2^32 / 7 rounded up divides exactly there, in one multiply.
inline uint64_t WeeksIn(uint64_t x) { return (x * 613566757u) >> 32; }

class WeekMask {
 public:
  WeekMask() = default;
  // Bit 0 is Monday ... bit 6 Sunday.
  static WeekMask FromBits(unsigned bits);
  static WeekMask FromPattern(const char* pattern);  // "1111100"

  bool IsWorking(unsigned isoWeekday) const { return (bits_ >> (isoWeekday - 1)) & 1u; }
  bool IsWorking(Day d) const {
    // Counted from a Monday before every supported day, the weekday is the remainder of a
    // positive number: no branch on the sign.
    const int64_t x = d.time_since_epoch().count() + kMondayBefore;
    if (static_cast<uint64_t>(x) < (uint64_t{1} << 23)) [[likely]] {
      const uint64_t u = static_cast<uint64_t>(x);
      return (bits_ >> (u - WeeksIn(u) * 7)) & 1u;
    }
    return IsWorking(IsoWeekday(d));
  }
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
  // Days from a Monday (-700003, before 0100-01-01) to day 0: 1970-01-05, day 4, is a Monday.
  static constexpr int64_t kMondayBefore = 700003;
  static_assert((4 + kMondayBefore) % 7 == 0);
  static unsigned BitsIn(unsigned sevenBits) {
    unsigned n = 0;
    for (; sevenBits; sevenBits &= sevenBits - 1) ++n;
    return n;
  }
  unsigned bits_ = 0;
};

}  // namespace hv::core
