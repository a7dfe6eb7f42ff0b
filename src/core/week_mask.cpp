#include "core/week_mask.h"

#include <array>

#include "core/bit_count.h"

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

unsigned WeekMask::WorkingDaysPerWeek() const { return PopCount(bits_); }

namespace {

// kBefore[bits][r]: working days among the first r days (Monday first) of the week `bits`.
constexpr auto kBefore = [] {
  std::array<std::array<uint8_t, 8>, 128> t{};
  for (unsigned bits = 0; bits < 128; ++bits) {
    for (unsigned r = 0; r < 7; ++r) t[bits][r + 1] = static_cast<uint8_t>(t[bits][r] + ((bits >> r) & 1u));
  }
  return t;
}();

// Working days of the week's days before the n-th from a Monday (1970-01-05 is day 0).
int64_t WorkingBefore(unsigned bits, int64_t n) {
  int64_t weeks = n / 7, rest = n % 7;
  if (rest < 0) {
    rest += 7;
    --weeks;
  }
  return weeks * kBefore[bits][7] + kBefore[bits][static_cast<size_t>(rest)];
}

}  // namespace

int64_t WeekMask::CountWorking(Day first, Day last) const {
  if (last < first) return 0;
  const Day monday = Day{std::chrono::days{4}};  // 1970-01-05
  return WorkingBefore(bits_, DaysBetween(monday, last) + 1) -
         WorkingBefore(bits_, DaysBetween(monday, first));
}

}  // namespace hv::core
