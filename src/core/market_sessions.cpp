#include "core/market_sessions.h"

#include <algorithm>

namespace hv::core {
namespace {

int64_t Overlap(int64_t from, int64_t to, int64_t until) {
  return std::max<int64_t>(0, std::min(to, until) - from);
}

// Monday 0 .. Sunday 6 of a day since 1970 (a Thursday).
int WeekdayIndex(int32_t day) { return static_cast<int>(((static_cast<int64_t>(day) % 7) + 7 + 3) % 7); }

}  // namespace

int32_t MarketSessions::OffsetAt(int64_t t) const {
  if (offsets_.empty()) return 0;
  auto it = std::upper_bound(offsets_.begin(), offsets_.end(), t,
                             [](int64_t v, const UtcOffset& o) { return v < o.from; });
  return it == offsets_.begin() ? offsets_.front().offset : std::prev(it)->offset;
}

// A local time in a gap of the local clock (spring forward) takes the offset before it.
int64_t MarketSessions::LocalToUtc(int64_t local) const {
  const int32_t guess = OffsetAt(local);
  const int32_t offset = OffsetAt(local - guess);
  if (OffsetAt(local - offset) == offset) return local - offset;
  return local - guess;
}

MarketSessions::MarketSessions(const MarketRows& rows, int32_t firstDay, int32_t lastDay,
                               const std::function<bool(int32_t)>& trading)
    : first_(firstDay), offsets_(rows.offsets) {
  const size_t n = lastDay >= firstDay ? static_cast<size_t>(lastDay - firstDay) + 1 : 0;
  days_.resize(n);
  auto special = rows.days.begin();
  for (size_t i = 0; i < n; ++i) {
    const int32_t day = firstDay + static_cast<int32_t>(i);
    const int64_t midnight = static_cast<int64_t>(day) * 86400;
    Session& s = days_[i];
    s.open = s.close = s.breakStart = s.breakEnd = LocalToUtc(midnight);
    s.openOffset = s.closeOffset = OffsetAt(s.open);
    const MarketHours* hours = nullptr;
    for (const MarketHours& h : rows.hours) {
      if (day >= h.fromDay && day <= h.toDay && (h.weekdays >> WeekdayIndex(day) & 1)) hours = &h;
    }
    while (special != rows.days.end() && special->day < day) ++special;
    if (hours && trading(day)) {
      int32_t open = hours->open, close = hours->close;
      int32_t breakStart = hours->breakStart, breakEnd = hours->breakEnd;
      s.flags = Session::kTrading;
      // A day may both open late and close early.
      for (auto d = special; d != rows.days.end() && d->day == day; ++d) {
        if (d->lateOpen) {
          open = std::max(open, d->minutes);
          s.flags |= Session::kLateOpen;
        } else {
          close = std::min(close, d->minutes);
          s.flags |= Session::kEarlyClose;
        }
      }
      // An open inside the break is the break's end; a close inside it, its start.
      if (breakStart >= 0 && open > breakStart && open < breakEnd) open = breakEnd;
      if (breakStart >= 0 && close > breakStart && close < breakEnd) close = breakStart;
      close = std::max(close, open);  // a late open past the close leaves no trading time
      if (breakStart >= 0 && (breakStart >= close || breakEnd <= open)) breakStart = breakEnd = -1;
      if (breakStart >= 0) {
        breakStart = std::max(breakStart, open);
        breakEnd = std::min(breakEnd, close);
        s.flags |= Session::kBreak;
      }
      s.localOpen = static_cast<int16_t>(open);
      s.localClose = static_cast<int16_t>(close);
      s.localBreakStart = static_cast<int16_t>(breakStart);
      s.localBreakEnd = static_cast<int16_t>(breakEnd);
      s.open = LocalToUtc(midnight + open * 60);
      s.close = LocalToUtc(midnight + close * 60);
      s.breakStart = breakStart >= 0 ? LocalToUtc(midnight + breakStart * 60) : s.close;
      s.breakEnd = breakStart >= 0 ? LocalToUtc(midnight + breakEnd * 60) : s.close;
      s.openOffset = OffsetAt(s.open);
      s.closeOffset = OffsetAt(s.close);
    }
    s.before = total_;
    total_ += (s.close - s.open) - (s.breakEnd - s.breakStart);
  }
  closes_.reserve(n);
  for (const Session& s : days_) closes_.push_back(s.close);
  start_ = n ? std::min(days_.front().open, LocalToUtc(static_cast<int64_t>(firstDay) * 86400)) : 0;
  end_ = n ? LocalToUtc(static_cast<int64_t>(lastDay + 1) * 86400) : 0;
  if (n) end_ = std::max(end_, days_.back().close);
}

MarketState MarketSessions::StateAt(int64_t t, int32_t* day) const {
  const size_t i = t < start_ || t >= end_ ? days_.size() : Locate(t);
  if (i == days_.size()) {
    if (day) *day = static_cast<int32_t>((t >= 0 ? t : t - 86399) / 86400);
    return MarketState::kOutsideData;
  }
  const Session& s = days_[i];
  if (day) *day = first_ + static_cast<int32_t>(i);
  if (s.Trading() && t >= s.open) {
    return t >= s.breakStart && t < s.breakEnd ? MarketState::kBreak : MarketState::kOpen;
  }
  // Before the local midnight of day i: on the day before, after its session.
  if (t < LocalToUtc((static_cast<int64_t>(first_) + static_cast<int64_t>(i)) * 86400)) {
    if (day && i > 0) *day = first_ + static_cast<int32_t>(i) - 1;
    return i > 0 && days_[i - 1].Trading() ? MarketState::kAfterClose : MarketState::kClosedDay;
  }
  return s.Trading() ? MarketState::kBeforeOpen : MarketState::kClosedDay;
}

bool MarketSessions::NextOpen(int64_t t, int64_t& out) const {
  for (size_t i = Locate(t); i < days_.size(); ++i) {
    if (days_[i].Trading() && days_[i].open > t) {
      out = days_[i].open;
      return true;
    }
  }
  return false;
}

bool MarketSessions::NextClose(int64_t t, int64_t& out) const {
  for (size_t i = Locate(t); i < days_.size(); ++i) {
    if (days_[i].Trading() && days_[i].close > t) {
      out = days_[i].close;
      return true;
    }
  }
  return false;
}

bool MarketSessions::PrevOpen(int64_t t, int64_t& out) const {
  // The day that holds t, or the first after it, and every day before.
  for (size_t i = std::min(Locate(t) + 1, days_.size()); i-- > 0;) {
    if (days_[i].Trading() && days_[i].open < t) {
      out = days_[i].open;
      return true;
    }
  }
  return false;
}

bool MarketSessions::PrevClose(int64_t t, int64_t& out) const {
  // The day that holds t, or the first after it, and every day before.
  for (size_t i = std::min(Locate(t) + 1, days_.size()); i-- > 0;) {
    if (days_[i].Trading() && days_[i].close < t) {
      out = days_[i].close;
      return true;
    }
  }
  return false;
}

int64_t MarketSessions::Before(int64_t t) const {
  const size_t i = Locate(t);
  if (i == days_.size()) return total_;
  const Session& s = days_[i];
  return s.before + Overlap(s.open, s.close, t) - Overlap(s.breakStart, s.breakEnd, t);
}

}  // namespace hv::core
