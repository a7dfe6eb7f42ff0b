// The day-by-day classification of a period: every day's kind, why, and under which name.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/calendar.h"
#include "core/period_ymd.h"
#include "core/week_mask.h"

namespace hv::core {

struct ListQuery {
  Day first, last;             // the listed days, both included
  int64_t yearFirst, yearLast;  // the years whose holidays are placed
  WeekMask week;
  std::u16string_view lang;    // of the names
};

enum class DayReason { Holiday, WorkingTransfer, OffTransfer };

// Receives the list as it is made. Mark comes in layers (holidays, then transferred
// working days, then transferred days off), so a later mark of a day wins.
class DayListSink {
 public:
  virtual ~DayListSink() = default;
  virtual void SetDaysCount(int32_t count) = 0;
  virtual void FillByWeek(Day first, int32_t count, WeekMask week) = 0;
  // The name's text stays valid until Settle or Finish: a sink may write names together.
  virtual void Mark(int32_t index, DayReason reason, std::u16string_view name) = 0;
  // Writes whatever Mark held back; ListDays calls it before an error leaves it.
  virtual void Settle() {}
  virtual void Finish(const PeriodYMD& split) = 0;
};

// Errors: the day count first, HV_ERR_RANGE when negative; then as the statistics: a
// failed query, a holiday row that forms no date in the years, names that cannot be read,
// each where the list reads it, with the marks made before kept.
void ListDays(const Calendar& calendar, const ListQuery& query, DayListSink& sink);

}  // namespace hv::core
