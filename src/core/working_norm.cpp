#include "core/working_norm.h"

#include <algorithm>
#include <cmath>

namespace hv::core {
namespace {

// Hours to a tenth of a minute: no binary fraction shows up in a norm.
double Rounded(double hours) { return std::round(hours * 600.0) / 600.0; }

// A week that changed at dates, or a joint calendar: each working day takes the hours of
// the week in force on it, less the cut of its shortest member.
WorkingNorm PlannedNorm(const CalendarView& view, Day first, Day last, double weekHours,
                        WorkingNorm norm) {
  double hours = 0;
  for (Day d = first; d <= last; d = AddDays(d, 1)) {
    if (!view.IsWorking(d) && !view.PaidOff(d)) continue;
    ++norm.workingDays;
    const unsigned perWeek = view.WeekOn(d).WorkingDaysPerWeek();
    const double dayHours = perWeek ? weekHours / perWeek : 0.0;
    const DayInfo info = view.Describe(d, true);
    if (info.shortened) ++norm.shortenedDays;
    hours += dayHours - std::max(info.partDay * dayHours,
                                 info.shortened ? std::min(info.hoursCut, dayHours) : 0.0);
  }
  norm.hours = Rounded(hours);
  return norm;
}

}  // namespace

WorkingNorm NormOf(const CalendarView& view, Day first, Day last, double weekHours) {
  if (!(weekHours >= 0 && weekHours <= 168)) {
    Fail(ErrorKind::Argument, "week hours must lie from 0 to 168");
  }
  const CalendarRows& rows = view.Compiled().Rows();
  WorkingNorm norm;
  norm.withoutShortDays = !view.HasShortDays();
  if (last < first) return norm;
  // The production calendar's norm: a paid non-working day counts as worked.
  if (view.Planned()) return PlannedNorm(view, first, last, weekHours, norm);
  norm.workingDays = view.CountWorking(first, last);
  if (!rows.paidDays.empty()) norm.workingDays += view.CountPaidOff(first, last);
  const unsigned perWeek = view.Week().WorkingDaysPerWeek();
  const double dayHours = perWeek ? weekHours / perWeek : 0.0;
  double hours = static_cast<double>(norm.workingDays) * dayHours;
  auto it = std::lower_bound(rows.shortDays.begin(), rows.shortDays.end(), first,
                             [](const ShortDayRow& r, Day d) { return r.day < d; });
  for (; it != rows.shortDays.end() && it->day <= last; ++it) {
    if (!view.IsWorking(it->day) && !view.PaidOff(it->day)) continue;  // a day off loses nothing
    if (it->partDay) {
      hours -= it->fraction * dayHours;
    } else {
      ++norm.shortenedDays;
      hours -= std::min(it->hours, dayHours);
    }
  }
  norm.hours = Rounded(hours);
  return norm;
}

}  // namespace hv::core
