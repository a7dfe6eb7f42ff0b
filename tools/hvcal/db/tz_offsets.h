// A time zone's UTC offsets, read from the system's tz database (Debian's tzdata) when a
// database is built, so that the library itself needs no tz library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hvcal::db {

struct OffsetFrom {
  int64_t from = 0;    // seconds since 1970 UTC from which the offset holds
  int32_t offset = 0;  // seconds east of UTC
};

// The offset in force at the start of `firstYear` (UTC) and every change up to the end of
// `lastYear`. Throws std::runtime_error for a zone the tz database lacks.
std::vector<OffsetFrom> ZoneOffsets(const std::string& zone, int firstYear, int lastYear);

struct DayRange {
  int64_t first = 0, last = 0;  // days since 1970, both included
};

// The days of firstDay .. lastDay on which `zone` keeps daylight saving time (`dst`) or
// its standard time, each day judged at its noon UTC (a change falls on a night). Throws
// std::runtime_error for a zone the tz database lacks.
std::vector<DayRange> SeasonDays(const std::string& zone, bool dst, int64_t firstDay, int64_t lastDay);

// The tz database's version ("2025b").
std::string TzdataVersion();

}  // namespace hvcal::db
