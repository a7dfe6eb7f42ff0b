#include "core/working_norm.h"

#include <algorithm>
#include <cmath>

namespace hv::core {

WorkingNorm NormOf(const CalendarView& view, Day first, Day last, double weekHours) {
  if (!(weekHours >= 0 && weekHours <= 168)) {
    Fail(ErrorKind::Argument, "week hours must lie from 0 to 168");
  }
  const CalendarRows& rows = view.Compiled().Rows();
  WorkingNorm norm;
  norm.withoutShortDays = !rows.hasShortDays;
  if (last < first) return norm;
  const unsigned perWeek = view.Week().WorkingDaysPerWeek();
  const double dayHours = perWeek ? weekHours / perWeek : 0.0;
  norm.workingDays = view.CountWorking(first, last);
  double hours = static_cast<double>(norm.workingDays) * dayHours;
  auto it = std::lower_bound(rows.shortDays.begin(), rows.shortDays.end(), first,
                             [](const ShortDayRow& r, Day d) { return r.day < d; });
  for (; it != rows.shortDays.end() && it->day <= last; ++it) {
    if (!view.IsWorking(it->day)) continue;  // a day off loses nothing
    if (it->partDay) {
      hours -= it->fraction * dayHours;
    } else {
      ++norm.shortenedDays;
      hours -= std::min(it->hours, dayHours);
    }
  }
  // Hours to a tenth of a minute: no binary fraction shows up in a norm.
  norm.hours = std::round(hours * 600.0) / 600.0;
  return norm;
}

}  // namespace hv::core
