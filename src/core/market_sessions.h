// A market's trading sessions, compiled once per calendar: for every day of the covered
// years its session as UTC instants (closed days an empty session at their local
// midnight), and the trading seconds before each day. Sessions of consecutive days never
// overlap and come in order, so the session that holds an instant is among four days
// around its UTC day, and the trading time between two instants is a difference of two
// prefix sums: every question is O(1). Time zones come as the UTC offsets the database
// stores; no tz library is involved.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace hv::core {

// Regular hours, in minutes from the trading day's local midnight; an open below 0 lies on
// the evening before. Without a break, breakStart and breakEnd are -1.
struct MarketHours {
  int32_t fromDay = INT32_MIN, toDay = INT32_MAX;  // days since 1970, both included
  uint8_t weekdays = 0;                            // bit 0 Monday .. bit 6 Sunday
  int32_t open = 0, close = 0, breakStart = -1, breakEnd = -1;
};

// A day with other hours: an early close, or a late open, at `minutes` local.
struct MarketDayHours {
  int32_t day = 0;
  bool lateOpen = false;
  int32_t minutes = 0;
};

struct UtcOffset {
  int64_t from = 0;    // seconds since 1970 UTC
  int32_t offset = 0;  // seconds east of UTC
};

struct MarketRows {
  std::vector<MarketHours> hours;
  std::vector<MarketDayHours> days;  // sorted by day
  std::vector<UtcOffset> offsets;    // sorted by from
};

struct Session {
  enum : uint8_t { kTrading = 1, kEarlyClose = 2, kLateOpen = 4, kBreak = 8 };
  int64_t open = 0, close = 0;            // UTC; equal on a closed day
  int64_t breakStart = 0, breakEnd = 0;   // UTC; both the close when there is no break
  int64_t before = 0;                     // trading seconds of the days before
  int32_t openOffset = 0, closeOffset = 0;  // the UTC offsets at open and at close
  int16_t localOpen = 0, localClose = 0;    // minutes from the day's local midnight
  int16_t localBreakStart = -1, localBreakEnd = -1;
  uint8_t flags = 0;
  bool Trading() const { return flags & kTrading; }
};

// Why a market is closed at an instant, or that it is open.
enum class MarketState { kOpen, kBreak, kBeforeOpen, kAfterClose, kClosedDay, kOutsideData };

class MarketSessions {
 public:
  // Days firstDay .. lastDay (days since 1970); `trading` tells a trading day.
  MarketSessions(const MarketRows& rows, int32_t firstDay, int32_t lastDay,
                 const std::function<bool(int32_t)>& trading);

  int32_t FirstDay() const { return first_; }
  int32_t LastDay() const { return first_ + static_cast<int32_t>(days_.size()) - 1; }
  bool Covers(int32_t day) const {
    return day >= first_ && day - first_ < static_cast<int64_t>(days_.size());
  }
  // The covered instants: from the first day's local midnight to the last day's end.
  int64_t Start() const { return start_; }
  int64_t End() const { return end_; }
  const Session& Of(int32_t day) const { return days_[static_cast<size_t>(day - first_)]; }

  // Why the market is open or closed at t; `day` gets the local day t falls on, or the
  // trading day whose session holds it (the evening open of CME's next day).
  MarketState StateAt(int64_t t, int32_t* day = nullptr) const;
  bool IsOpen(int64_t t) const {
    if (t < start_ || t >= end_) return false;
    const size_t i = Locate(t);
    if (i == days_.size()) return false;
    const Session& s = days_[i];  // a closed day's session is empty: open == close > t
    return t >= s.open && !(t >= s.breakStart && t < s.breakEnd);
  }
  // The first session open (close) strictly after t, the last strictly before; false when
  // none lies in the covered days.
  bool NextOpen(int64_t t, int64_t& out) const;
  bool NextClose(int64_t t, int64_t& out) const;
  bool PrevOpen(int64_t t, int64_t& out) const;
  bool PrevClose(int64_t t, int64_t& out) const;
  // Trading seconds in [a, b) (negative when b < a); instants outside count to the edge.
  int64_t SecondsBetween(int64_t a, int64_t b) const { return Before(b) - Before(a); }
  // The UTC offset at an instant.
  int32_t OffsetAt(int64_t t) const;

 private:
  // The first day whose close lies after t (days_.size() when none): at most four steps
  // from two days before t's UTC day, over the closes alone (a few cache lines).
  size_t Locate(int64_t t) const {
    const int64_t day = (t >= 0 ? t : t - 86399) / 86400 - first_ - 2;
    size_t i = day < 0 ? 0 : std::min(static_cast<size_t>(day), closes_.size());
    while (i < closes_.size() && closes_[i] <= t) ++i;
    return i;
  }
  // Trading seconds from the first day's start to t.
  int64_t Before(int64_t t) const;
  int64_t LocalToUtc(int64_t local) const;

  int32_t first_ = 0;
  int64_t start_ = 0, end_ = 0;
  std::vector<UtcOffset> offsets_;
  std::vector<Session> days_;
  std::vector<int64_t> closes_;  // days_[i].close, for Locate
  int64_t total_ = 0;             // trading seconds of every day
};

}  // namespace hv::core
