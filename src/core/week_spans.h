// The weeks a calendar answers by, span by span: what a host shows as "Friday and Saturday
// off until 2021-12-31, Saturday and Sunday from 2022-01-01".
#pragma once

#include <vector>

#include "core/calendar_view.h"

namespace hv::core {

// A week in force from `first` to `last`, both included.
struct WeekSpan {
  Day first, last;
  WeekMask week;
};

// The spans of `view`, in order of date, that together cover kFirstSupportedDay ..
// kLastSupportedDay, each with the week in force on it (CalendarView::WeekOn); two spans
// next to each other never have the same week. One span for a calendar whose week never
// changed.
std::vector<WeekSpan> WeekSpansOf(const CalendarView& view);

}  // namespace hv::core
