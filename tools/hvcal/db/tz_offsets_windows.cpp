// The tz database on Windows: Debian builds no tz library for Windows, and Windows' own
// zones are not the tz database's, so a market's offsets come only from a Linux build. A
// source without markets asks for none of these.
#include <stdexcept>

#include "tz_offsets.h"

namespace hvcal::db {
namespace {

[[noreturn]] void NoTzDatabase(const std::string& zone) {
  throw std::runtime_error("time zone '" + zone +
                           "': hvcal on Windows has no tz database for the markets' hours; "
                           "build databases with markets with hvcal on Linux");
}

}  // namespace

std::vector<DayRange> SeasonDays(const std::string& zone, bool, int64_t, int64_t) { NoTzDatabase(zone); }

std::vector<OffsetFrom> ZoneOffsets(const std::string& zone, int, int) { NoTzDatabase(zone); }

std::string TzdataVersion() { return "unknown"; }

}  // namespace hvcal::db
