// The files of a market's directory: its country and time zone, regular hours and the
// days with other hours.
#include <optional>

#include "day_math.h"
#include "source_csv.h"

namespace hvcal::db {
namespace {

// "HH:MM" as minutes from midnight, 00:00 .. 24:00.
std::optional<int> Minutes(const std::string& text) {
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  for (int i : {0, 1, 3, 4}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const int h = (text[0] - '0') * 10 + (text[1] - '0'), m = (text[3] - '0') * 10 + (text[4] - '0');
  if (m > 59 || h > 24 || (h == 24 && m != 0)) return std::nullopt;
  return h * 60 + m;
}

bool ValidTimeZone(const std::string& zone) {
  if (zone.empty() || zone.size() > 64 || zone.front() == '/' || zone.find("..") != std::string::npos) {
    return false;
  }
  for (char c : zone) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '/' || c == '_' || c == '-' || c == '+';
    if (!ok) return false;
  }
  return true;
}

void ReadSession(const std::string& at, const Fields& f, Region& region, Problems& problems) {
  SessionRow s;
  s.at = at;
  const size_t before = problems.size();
  auto day = [&](const std::string& text, const char* column) -> double {
    if (text.empty()) return 0;
    auto d = ParseDateTime(text);
    if (!d) problems.push_back({at, std::string(column) + " '" + text + "' is no day (YYYY-MM-DD)"});
    return d.value_or(0);
  };
  s.from = day(f[0], "from");
  s.to = day(f[1], "to");
  if (s.from && s.to && s.to < s.from) problems.push_back({at, "the hours end before they start"});
  s.weekdays = f[2];
  if (s.weekdays.empty() || s.weekdays.find_first_not_of("1234567") != std::string::npos) {
    problems.push_back({at, "weekdays '" + f[2] + "' are not ISO weekdays 1 (Monday) .. 7"});
  }
  auto time = [&](const std::string& text, const char* column, bool optional) -> int {
    if (optional && text.empty()) return -1;
    auto m = Minutes(text);
    if (!m) problems.push_back({at, std::string(column) + " '" + text + "' is no time (HH:MM)"});
    return m.value_or(0);
  };
  s.open = time(f[3], "open", false);
  s.close = time(f[4], "close", false);
  s.breakStart = time(f[5], "break_start", true);
  s.breakEnd = time(f[6], "break_end", true);
  s.source = f[7];
  if (!f[8].empty()) {
    const size_t space = f[8].rfind(' ');
    const std::string zone = space == std::string::npos ? "" : f[8].substr(0, space);
    const std::string season = space == std::string::npos ? "" : f[8].substr(space + 1);
    if (!ValidTimeZone(zone) || (season != kWhenDst && season != kWhenStandard)) {
      problems.push_back({at, "when '" + f[8] + "' is no zone and season ('America/New_York dst' "
                                                "or 'America/New_York standard')"});
    }
    s.whenZone = zone;
    s.whenDst = season == kWhenDst;
  }
  if (problems.size() != before) return;
  // An open at or after the close is the evening before (a session across midnight).
  if (s.open >= s.close) s.open -= 24 * 60;
  if ((s.breakStart < 0) != (s.breakEnd < 0)) {
    problems.push_back({at, "a break needs both break_start and break_end"});
  } else if (s.breakStart >= 0 && !(s.open < s.breakStart && s.breakStart < s.breakEnd &&
                                    s.breakEnd < s.close)) {
    problems.push_back({at, "the break must lie inside the session, start before it ends"});
  } else if (s.source.empty()) {
    problems.push_back({at, "no source (a page, or provisional)"});
  } else {
    for (const SessionRow& o : region.sessions) {
      const double aFrom = s.from, aTo = s.to ? s.to : 1e9, bFrom = o.from, bTo = o.to ? o.to : 1e9;
      const bool days = s.weekdays.find_first_of(o.weekdays) != std::string::npos;
      // One zone's daylight saving time and its standard time never hold together.
      const bool seasons = !s.whenZone.empty() && s.whenZone == o.whenZone && s.whenDst != o.whenDst;
      if (days && !seasons && aFrom <= bTo && bFrom <= aTo) {
        problems.push_back({at, "hours overlap the ones of " + o.at});
        return;
      }
    }
    region.sessions.push_back(std::move(s));
  }
}

}  // namespace

void ReadMarketFiles(const std::filesystem::path& dir, Region& region, Problems& problems) {
  ReadFile(dir / "market.csv", {"country", "time_zone"}, problems,
           [&](const std::string& at, Fields f) {
             if (region.hasMarket) {
               problems.push_back({at, "a second market row; market.csv holds one"});
               return;
             }
             if (!ValidTimeZone(f[1])) {
               problems.push_back({at, "time zone '" + f[1] + "' is no IANA zone name"});
               return;
             }
             region.hasMarket = true;
             region.market = {at, f[0], f[1]};
           });
  ReadFile(dir / "sessions.csv",
           {"from", "to", "weekdays", "open", "close", "break_start", "break_end", "source"}, {"when"},
           problems, [&](const std::string& at, Fields f) { ReadSession(at, f, region, problems); });
  ReadFile(dir / "session_days.csv", {"date", "kind", "time", "name"}, problems,
           [&](const std::string& at, Fields f) {
             auto date = ParseDateTime(f[0]);
             auto minutes = Minutes(f[2]);
             const bool kind = f[1] == kEarlyClose || f[1] == kLateOpen;
             if (!date) problems.push_back({at, "date '" + f[0] + "' is no day (YYYY-MM-DD)"});
             if (!kind) problems.push_back({at, "unknown kind '" + f[1] + "' (early-close or late-open)"});
             if (!minutes) problems.push_back({at, "time '" + f[2] + "' is no time (HH:MM)"});
             if (!date || !kind || !minutes) return;
             // A day may open late and close early: one row of each kind.
             for (const SessionDayRow& d : region.sessionDays) {
               if (d.date == *date && d.lateOpen == (f[1] == kLateOpen)) {
                 problems.push_back({at, "a second " + f[1] + " row for the day of " + d.at});
                 return;
               }
             }
             region.sessionDays.push_back({at, *date, f[1] == kLateOpen, *minutes, f[3]});
           });
  if ((!region.sessions.empty() || !region.sessionDays.empty()) && !region.hasMarket) {
    problems.push_back({(dir / "sessions.csv").string(), "hours without market.csv"});
  }
}

}  // namespace hvcal::db
