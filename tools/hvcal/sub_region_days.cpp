#include "sub_region_days.h"

#include <algorithm>
#include <optional>

namespace hvcal::cli {

std::vector<SubRegionDayOff> SubRegionDaysOff(const CountryArgs& args, const Country& country,
                                              hv_day first, hv_day last) {
  std::vector<SubRegionDayOff> out;
  const hvcalendar::Database db = OpenDatabase(args.db);
  std::vector<hvcalendar::KeyInfo> subs;
  for (hvcalendar::KeyInfo& k : db.Keys()) {
    if (k.parent == country.info.key) subs.push_back(std::move(k));
  }
  if (subs.empty()) return out;
  // A week given for the country holds for its sub-regions too; else each keeps its own.
  std::optional<std::array<bool, 7>> week;
  if (!args.week.empty()) week = country.info.week;
  const hvcalendar::DayList own = country.All(first, last);
  for (const hvcalendar::KeyInfo& k : subs) {
    const hvcalendar::Calendar sub = OpenCalendar(db, k.key, week);
    for (const hvcalendar::DayInfo& d : sub.SpecialDays(AsDay(first), AsDay(last), country.lang)) {
      const hv_day at = hvcalendar::DayNumber(d.day);
      const size_t i = static_cast<size_t>(at - first);
      if (d.working || at < first || i >= own.size() || !own[i].working) continue;
      out.push_back({k.key, k.name, d});
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const SubRegionDayOff& a, const SubRegionDayOff& b) {
    return hvcalendar::DayNumber(a.day.day) < hvcalendar::DayNumber(b.day.day);
  });
  return out;
}

}  // namespace hvcal::cli
