// How a day that may not be a working day is moved onto one. The numbers are those hosts
// pass; a number that names no convention has none.
#pragma once

#include <cstdint>
#include <optional>

namespace hv::core {

enum class Convention : int32_t {
  Unadjusted = 0,
  Following = 1,          // the first working day on or after
  ModifiedFollowing = 2,  // following, unless that leaves the month: then preceding
  Preceding = 3,          // the last working day on or before
  ModifiedPreceding = 4,  // preceding, unless that leaves the month: then following
  Nearest = 5,            // the nearer of following and preceding; following on a tie
};

inline std::optional<Convention> ConventionOf(int32_t value) {
  if (value < 0 || value > static_cast<int32_t>(Convention::Nearest)) return std::nullopt;
  return static_cast<Convention>(value);
}

}  // namespace hv::core
