// The tz database on Linux: Debian's tzdata through date/tz.
#include "tz_offsets.h"

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>

namespace hvcal::db {
namespace {

const date::time_zone* Zone(const std::string& zone) {
  try {
    return date::locate_zone(zone);
  } catch (const std::exception&) {
    throw std::runtime_error("time zone '" + zone + "' is not in the tz database");
  }
}

}  // namespace

std::vector<DayRange> SeasonDays(const std::string& zone, bool dst, int64_t firstDay, int64_t lastDay) {
  const date::time_zone* tz = Zone(zone);
  constexpr int64_t kNoon = 43200, kDay = 86400;
  std::vector<DayRange> out;
  for (int64_t d = firstDay; d <= lastDay;) {
    const date::sys_seconds noon{std::chrono::seconds{d * kDay + kNoon}};
    const date::sys_info info = tz->get_info(noon);
    const int64_t end = std::chrono::duration_cast<std::chrono::seconds>(info.end.time_since_epoch()).count();
    // The last day whose noon comes before the period ends.
    int64_t last = end - kNoon <= 0 ? (end - kNoon) / kDay - 1 : (end - kNoon - 1) / kDay;
    last = std::min(std::max(last, d), lastDay);
    if ((info.save != std::chrono::minutes{0}) == dst) {
      if (!out.empty() && out.back().last + 1 == d) {
        out.back().last = last;
      } else {
        out.push_back({d, last});
      }
    }
    d = last + 1;
  }
  return out;
}

std::vector<OffsetFrom> ZoneOffsets(const std::string& zone, int firstYear, int lastYear) {
  const date::time_zone* tz = Zone(zone);
  const auto start = date::sys_days{date::year{firstYear} / 1 / 1};
  const auto end = date::sys_days{date::year{lastYear + 1} / 1 / 1};
  std::vector<OffsetFrom> out;
  for (auto at = std::chrono::time_point_cast<std::chrono::seconds>(start); at < end;) {
    const date::sys_info info = tz->get_info(at);
    const int32_t offset = static_cast<int32_t>(info.offset.count());
    if (out.empty() || out.back().offset != offset) {
      out.push_back({at.time_since_epoch().count(), offset});
    }
    if (info.end <= at) break;
    at = info.end;
  }
  return out;
}

// date/tz reads the version from the zone files' +VERSION, which Debian does not ship;
// Debian's tzdata.zi names it on its first line ("# version 2025b").
std::string TzdataVersion() {
  std::string version = date::get_tzdb().version;
  if (!version.empty() && version != "unknown") return version;
  std::ifstream zi("/usr/share/zoneinfo/tzdata.zi");
  std::string line;
  const std::string prefix = "# version ";
  if (std::getline(zi, line) && line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  return "unknown";
}

}  // namespace hvcal::db
