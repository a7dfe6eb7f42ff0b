// The hottest answers of a calendar judged by one week, as plain numbers: the span's bits
// and counts, and where its provisional days begin. A host keeps a copy beside its handle,
// so that a question about days inside the span reads nothing else. Only for a span that
// is exactly the covered years (then a day inside it needs no notice but the provisional
// one); `days` is 0 for every other calendar (dated weeks, a joint calendar, a layer, no
// data), whose questions take the general way.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/bit_count.h"
#include "core/ranked_days.h"
#include "core/week_mask.h"

namespace hv::core {

struct QuickDays {
  int64_t first = 0;   // the day number of the span's first day
  uint64_t days = 0;   // the span's length; 0: no quick answers
  const uint64_t* workingWords = nullptr;
  const uint32_t* workingRanks = nullptr;
  const uint64_t* offWords = nullptr;  // the days the week works that are off
  const uint32_t* offRanks = nullptr;
  // The place of each working day of the span by its rank (null for a span too long for
  // 16-bit places), and how many there are.
  const uint16_t* workingAt = nullptr;
  int64_t workingTotal = 0;
  int64_t provisionalFirst = INT64_MAX;  // the first provisional day's number; none: past all
  WeekMask week;        // beyond the span only the week counts
  RankedDays ranked;    // the calendar's ranks, for periods beyond the span

  // The day's place in the span; `days` or more outside it.
  uint64_t At(int64_t day) const { return static_cast<uint64_t>(day - first); }
  bool Working(uint64_t at) const { return (workingWords[at >> 6] >> (at & 63)) & 1u; }
  // Working days, and days the week works that are off, of the places a..b (a <= b < days).
  // Only where HasHwPopCount: the way that asks the processor each time needs more
  // registers than the quick answers have.
  int64_t CountWorking(uint64_t a, uint64_t b) const { return Count(workingWords, workingRanks, a, b); }
  int64_t CountOff(uint64_t a, uint64_t b) const { return Count(offWords, offRanks, a, b); }
  // The notice bits of an answer about days inside the span up to the day `last`: only
  // provisional (2), when it reaches a provisional year.
  unsigned NoticeBitsUpTo(int64_t last) const { return static_cast<unsigned>(last >= provisionalFirst) << 1; }
  // The notice bits of an answer about the days lo..hi (lo <= hi) anywhere: outside the
  // data (1) unless within the span, provisional (2) when they reach a provisional year.
  unsigned NoticeBits(int64_t lo, int64_t hi) const {
    const int64_t last = first + static_cast<int64_t>(days) - 1;
    const unsigned outside = static_cast<unsigned>(lo < first) | static_cast<unsigned>(hi > last);
    const unsigned provisional = static_cast<unsigned>(hi >= provisionalFirst) & static_cast<unsigned>(lo <= last);
    return outside | provisional << 1;
  }
  // Wherever the days lie (lo <= hi, supported days; ranked Usable): the working days by
  // rank, and the days the week works that are off, which lie only within the span.
  int64_t WorkingByRank(Day lo, Day hi) const { return ranked.Rank(AddDays(hi, 1)) - ranked.Rank(lo); }
  int64_t OffWithin(int64_t lo, int64_t hi) const {
    const int64_t a = std::max<int64_t>(lo - first, 0);
    const int64_t b = std::min<int64_t>(hi - first, static_cast<int64_t>(days) - 1);
    return a <= b ? CountOff(static_cast<uint64_t>(a), static_cast<uint64_t>(b)) : 0;
  }

 private:
  static int64_t Count(const uint64_t* words, const uint32_t* ranks, uint64_t a, uint64_t b) {
    // Days a..b: those up to b (bits 0 .. b & 63 of its word; for 63 the shift leaves 0,
    // and 0 - 1 is every bit) less those before a.
    const uint32_t through = ranks[b >> 6] + HwPopCount(words[b >> 6] & ((uint64_t{2} << (b & 63)) - 1));
    const uint32_t before = ranks[a >> 6] + HwPopCount(words[a >> 6] & ((uint64_t{1} << (a & 63)) - 1));
    return int64_t{through} - before;
  }
};

}  // namespace hv::core
