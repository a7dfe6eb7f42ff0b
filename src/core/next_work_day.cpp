#include "core/next_work_day.h"

#include <algorithm>

namespace hv::core {
namespace {

// The day-by-day judgement with the queries that would run for it: a failed one raises.
bool LookupWorkingOrRaise(const Calendar& c, WeekMask week, Day d) {
  const CalendarRows& rows = c.Rows();
  if (rows.transfersError) throw *rows.transfersError;
  if (!week.IsWorking(d)) return c.WorkingTransfer(d);
  if (c.OffTransfer(d)) return false;
  if (rows.lookupError) throw *rows.lookupError;
  return !c.LookupHoliday(d);
}

}  // namespace

std::optional<int64_t> DaysToNextWorkDay(const Calendar& c, WeekMask week, Day from) {
  const Day limit = std::min(AddDays(from, kNextWorkDaySearchDays - 1), kLastSupportedDay);
  if (c.Rows().transfersError || c.Rows().lookupError) {
    for (Day d = from; d <= limit; d = AddDays(d, 1)) {
      if (LookupWorkingOrRaise(c, week, d)) return DaysBetween(from, d);
    }
    return std::nullopt;
  }
  const std::optional<Day> found = c.NextLookupWorking(from, limit, week);
  if (!found) return std::nullopt;
  return DaysBetween(from, *found);
}

}  // namespace hv::core
