// numpy's datetime64 values as days since 1970-01-01, in any of numpy's units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hvpy {

// numpy's not-a-time, in every unit.
constexpr int64_t kNaT = INT64_MIN;

// A datetime64 unit: a base and a multiple of it (datetime64[15m] counts quarter hours).
struct Datetime64Unit {
  enum class Base {
    years, months, weeks, days, hours, minutes, seconds,
    milliseconds, microseconds, nanoseconds, picoseconds, femtoseconds, attoseconds
  };
  Base base = Base::days;
  int64_t multiple = 1;
};

// numpy's code of a base ("Y", "M", "W", "D", "h", "m", "s", "ms", "us", "ns", "ps", "fs",
// "as"); none for another ("generic", the unit of an array of nothing but NaT).
std::optional<Datetime64Unit::Base> BaseOfCode(std::string_view code);

// The day a value (not NaT) falls on, and whether the value is that day's midnight.
// in_range is false, and day unset, outside 0100-01-01 .. 9999-12-31.
struct DayOfValue {
  int64_t day = 0;
  bool midnight = false;
  bool in_range = false;
};
DayOfValue DayOfDatetime64(int64_t value, Datetime64Unit unit);
// The days of n values into out, NaT kept as NaT. Returns the index of the first value
// outside the range or not at midnight, n when there is none.
size_t DaysOfDatetime64(const int64_t* values, size_t n, Datetime64Unit unit, int64_t* out);

}  // namespace hvpy
