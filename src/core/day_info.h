// What a day of a calendar is, and the row that makes it so.
#pragma once

#include <cstdint>
#include <optional>

namespace hv::core {

// The numbers are those hosts read.
enum class DayKind : int32_t {
  Working = 0,
  Weekend = 1,          // off by the week
  Holiday = 2,
  TransferredOff = 3,   // a transferred day off
  TransferredWork = 4,  // off by the week or by a holiday, worked by transfer
  PaidNonWorking = 5,   // a working day made a paid day off by decree; worked for norms
};

struct DayInfo {
  DayKind kind = DayKind::Working;
  bool working = true;
  bool shortened = false;  // an official shortened (pre-holiday) working day
  double hoursCut = 0;     // the hours a shortened day loses
  double partDay = 0;      // the share of the working day a part-day holiday takes
  // The row behind the day (an index into the calendar's row keys): the transfer, the
  // holiday or the short day that gives the kind or the shortening.
  std::optional<uint32_t> row;
  uint32_t member = 0;  // in a joint calendar, the member whose row it is

  // Other than a plain day of its week.
  bool Special() const { return row.has_value() || kind == DayKind::Holiday; }
};

}  // namespace hv::core
