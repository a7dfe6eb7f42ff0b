#include "core/week_spans.h"

#include <algorithm>

namespace hv::core {
namespace {

// The days on which a week of the view may change: the first and the day after the last
// of every dated week of the key, its base's or its members'.
void CollectChanges(const CalendarView& view, std::vector<Day>& out) {
  if (view.Base()) return CollectChanges(*view.Base(), out);
  if (!view.Members().empty()) {
    for (const auto& m : view.Members()) CollectChanges(*m, out);
    return;
  }
  if (!view.DatedWeeks()) return;
  for (const WeekRow& w : view.Compiled().Rows().weeks) {
    out.push_back(w.from);
    if (w.to < kLastSupportedDay) out.push_back(AddDays(w.to, 1));
  }
}

}  // namespace

std::vector<WeekSpan> WeekSpansOf(const CalendarView& view) {
  std::vector<Day> starts{kFirstSupportedDay};
  CollectChanges(view, starts);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<WeekSpan> spans;
  for (size_t i = 0; i < starts.size(); ++i) {
    if (starts[i] < kFirstSupportedDay || starts[i] > kLastSupportedDay) continue;
    const Day last = i + 1 < starts.size() ? AddDays(starts[i + 1], -1) : kLastSupportedDay;
    const WeekMask week = view.WeekOn(starts[i]);
    if (!spans.empty() && spans.back().week == week) {
      spans.back().last = last;
    } else {
      spans.push_back({starts[i], last, week});
    }
  }
  return spans;
}

}  // namespace hv::core
