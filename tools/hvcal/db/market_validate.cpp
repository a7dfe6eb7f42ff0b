#include "market_validate.h"

#include <cmath>
#include <map>

#include "tz_offsets.h"

namespace hvcal::db {
namespace {

std::string Clock(int minutes) {
  const bool before = minutes < 0;  // the evening before
  if (before) minutes += 24 * 60;
  const std::string two[] = {std::to_string(minutes / 60), std::to_string(minutes % 60)};
  return (two[0].size() < 2 ? "0" : "") + two[0] + ":" + (two[1].size() < 2 ? "0" : "") + two[1] +
         (before ? " the day before" : "");
}

// ISO weekday, 1 Monday .. 7 Sunday, of a TDateTime (day 0, 1899-12-30, a Saturday).
char IsoWeekday(double date) {
  const int64_t d = static_cast<int64_t>(std::floor(date));
  return static_cast<char>('1' + ((d % 7) + 7 + 5) % 7);
}

bool Holds(const SessionRow& s, double date) {
  return (s.from == 0 || date >= s.from) && (s.to == 0 || date <= s.to) &&
         s.weekdays.find(IsoWeekday(date)) != std::string::npos;
}

void CheckHours(const Region& region, Problems& problems) {
  for (size_t i = 0; i < region.sessions.size(); ++i) {
    const SessionRow& s = region.sessions[i];
    if (s.close <= s.open || s.open < -24 * 60 || s.close > 24 * 60) {
      problems.push_back({s.at, "the session closes at " + Clock(s.close) + ", before it opens at " + Clock(s.open)});
      continue;
    }
    if ((s.breakStart < 0) != (s.breakEnd < 0)) {
      problems.push_back({s.at, "a break needs both a start and an end"});
    } else if (s.breakStart >= 0 && !(s.open < s.breakStart && s.breakStart < s.breakEnd && s.breakEnd < s.close)) {
      problems.push_back({s.at, "the break " + Clock(s.breakStart) + "-" + Clock(s.breakEnd) +
                                    " does not lie inside the session " + Clock(s.open) + "-" + Clock(s.close)});
    }
    for (size_t j = 0; j < i; ++j) {
      const SessionRow& o = region.sessions[j];
      const bool days = s.weekdays.find_first_of(o.weekdays) != std::string::npos;
      const bool seasons = !s.whenZone.empty() && s.whenZone == o.whenZone && s.whenDst != o.whenDst;
      const double aTo = s.to ? s.to : 1e9, bTo = o.to ? o.to : 1e9;
      if (days && !seasons && s.from <= bTo && o.from <= aTo) {
        problems.push_back({s.at, "hours overlap the ones of " + o.at + " (their sessions and breaks would hold on one day)"});
        break;
      }
    }
  }
}

void CheckDays(const Region& region, Problems& problems) {
  std::map<std::pair<double, bool>, const SessionDayRow*> seen;
  std::map<double, const SessionDayRow*> lateOpens;
  for (const SessionDayRow& d : region.sessionDays) {
    auto [it, fresh] = seen.emplace(std::make_pair(d.date, d.lateOpen), &d);
    if (!fresh) problems.push_back({d.at, "a second " + std::string(d.lateOpen ? kLateOpen : kEarlyClose) + " row for the day of " + it->second->at});
    if (d.lateOpen) lateOpens[d.date] = &d;
  }
  for (const SessionDayRow& d : region.sessionDays) {
    for (const SessionRow& s : region.sessions) {
      if (!Holds(s, d.date) || s.close <= s.open) continue;
      if (d.lateOpen && d.minutes >= s.close) {
        problems.push_back({d.at, "opens late at " + Clock(d.minutes) + ", at or after its close at " + Clock(s.close) + " (" + s.at + ")"});
      } else if (!d.lateOpen && d.minutes <= s.open) {
        problems.push_back({d.at, "closes early at " + Clock(d.minutes) + ", at or before its open at " + Clock(s.open) + " (" + s.at + ")"});
      }
    }
    auto late = lateOpens.find(d.date);
    if (!d.lateOpen && late != lateOpens.end() && late->second->minutes >= d.minutes) {
      problems.push_back({d.at, "closes early at " + Clock(d.minutes) + ", before its late open at " + Clock(late->second->minutes) + " (" + late->second->at + ")"});
    }
  }
}

// The first second of a year, UTC.
int64_t YearStart(int year) {
  int64_t days = 0;
  for (int y = 1970; y < year; ++y) days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
  for (int y = year; y < 1970; ++y) days -= (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
  return days * 86400;
}

}  // namespace

void ValidateMarkets(const Source& source, Problems& problems) {
  for (const Region& region : source.regions) {
    CheckHours(region, problems);
    CheckDays(region, problems);
  }
}

void ValidateTzOffsets(const Source& source, Problems& problems) {
  const std::string system = TzdataVersion();
  for (const Region& region : source.regions) {
    if (!region.hasMarket) continue;
    const std::string& at = region.market.at;
    const int first = region.hasCoverage ? region.coverage.first : 0;
    const int last = region.hasCoverage ? region.coverage.last : -1;
    if (region.tzOffsets.empty()) {
      problems.push_back({at, "market " + region.country.key + " has no UTC offsets (HD_TzOffsets)"});
      continue;
    }
    // A session may open the evening before its day: the offsets begin a day early at least.
    if (last >= first && region.tzOffsets.front().from > YearStart(first) - 86400) {
      problems.push_back({region.tzOffsets.front().at, "the UTC offsets of " + region.country.key + " begin after the start of " + std::to_string(first) + ", its first covered year"});
      continue;
    }
    if (last < first || region.tzVersion.empty() || region.tzVersion != system) continue;
    std::vector<OffsetFrom> expected;
    try {
      expected = ZoneOffsets(region.market.timeZone, first, last);
    } catch (const std::exception& e) {
      problems.push_back({at, e.what()});
      continue;
    }
    // Each covered year's changes, as this tzdata gives them and as the database holds them.
    for (int year = first; year <= last; ++year) {
      const int64_t from = YearStart(year), to = YearStart(year + 1);
      std::vector<std::pair<int64_t, int32_t>> want, have;
      for (const OffsetFrom& o : expected) if (o.from > from && o.from < to) want.emplace_back(o.from, o.offset);
      for (const TzOffsetRow& o : region.tzOffsets) if (o.from > from && o.from < to) have.emplace_back(o.from, o.offset);
      if (want != have) {
        problems.push_back({at, "the UTC offsets of " + region.country.key + " in " + std::to_string(year) +
                                    " are missing or differ from tzdata " + system + " (" + region.market.timeZone +
                                    ": " + std::to_string(want.size()) + " changes, the database " +
                                    std::to_string(have.size()) + ")"});
        break;
      }
    }
  }
}

}  // namespace hvcal::db
