#include "hv_reference.h"

#include <algorithm>
#include <chrono>

#include "reference_model.h"

namespace hvtest {
namespace {

using namespace std::chrono;

constexpr int64_t kTDateTimeOf1970 = 25569;  // 1970-01-01 as a TDateTime day

year_month_day Civil(int32_t d) { return year_month_day{sys_days{days{d}}}; }

}  // namespace

int32_t HvDay(int y, unsigned m, unsigned d) {
  return static_cast<int32_t>(sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count());
}

int HvYear(int32_t d) { return static_cast<int>(Civil(d).year()); }

unsigned HvMonth(int32_t d) { return static_cast<unsigned>(Civil(d).month()); }

HvReference::HvReference(const FixtureDb& db, const std::string& country, const bool week[7],
                         int firstYear, int lastYear) {
  std::copy(week, week + 7, week_);
  first_ = HvDay(firstYear, 1, 1);
  const int32_t last = HvDay(lastYear, 12, 31);
  for (const RefDay& r :
       ReferenceDays(db, country, week, first_ + kTDateTimeOf1970, last + kTDateTimeOf1970)) {
    working_.push_back(r.working);
  }
  auto reach = [&](int y) {
    if (rowsLast_ < rowsFirst_) {
      rowsFirst_ = rowsLast_ = y;
    } else {
      rowsFirst_ = std::min(rowsFirst_, y);
      rowsLast_ = std::max(rowsLast_, y);
    }
  };
  for (const HolidayRow& h : db.holidays) {
    if (h.country == country && h.from <= h.to) {
      reach(h.from);
      reach(h.to);
    }
  }
  for (const ExceptionRow& x : db.exceptions) {
    if (x.country == country) reach(CivilYear(DayOf(x.day)));
  }
  for (const CoverageRow& c : db.coverage) {
    if (c.country != country) continue;
    rowsFirst_ = c.first;
    rowsLast_ = c.last;
    provisionalFrom_ = c.provisionalFrom;
    // Beyond the recorded years the rows count for nothing.
    for (size_t i = 0; i < working_.size(); ++i) {
      const int32_t d = first_ + static_cast<int32_t>(i);
      if (HvYear(d) < c.first || HvYear(d) > c.last) working_[i] = WeekWorks(d);
    }
  }
  // The last layer, within the covered years only: a paid non-working day makes a working
  // day off.
  paidOff_.assign(working_.size(), false);
  for (const PaidDayRow& p : db.paidDays) {
    if (p.country != country) continue;
    const int32_t d = static_cast<int32_t>(DayOf(p.day)) - static_cast<int32_t>(kTDateTimeOf1970);
    if (d < first_ || d >= first_ + static_cast<int32_t>(working_.size())) continue;
    if (HvYear(d) < rowsFirst_ || HvYear(d) > rowsLast_) continue;
    const size_t i = static_cast<size_t>(d - first_);
    if (working_[i]) paidOff_[i] = true;
    working_[i] = false;
  }
}

bool HvReference::WeekWorks(int32_t d) const {
  return week_[weekday{sys_days{days{d}}}.iso_encoding() - 1];
}

bool HvReference::IsWorking(int32_t d) const {
  if (d < first_ || d >= first_ + static_cast<int32_t>(working_.size())) return WeekWorks(d);
  return working_[static_cast<size_t>(d - first_)];
}

hv_counts HvReference::Count(int32_t first, int32_t last) const {
  hv_counts c{};
  for (int32_t d = first; d <= last; ++d) {
    ++c.calendar_days;
    if (IsWorking(d)) {
      ++c.working_days;
    } else {
      ++c.days_off;
      const bool paidOnly = d >= first_ && d < first_ + static_cast<int32_t>(working_.size()) &&
                            paidOff_[static_cast<size_t>(d - first_)];
      if (WeekWorks(d) && !paidOnly) ++c.holidays;
    }
  }
  c.weeks = c.calendar_days / 7;
  return c;
}

std::optional<int32_t> HvReference::Walk(int32_t d, int step) const {
  const int32_t lo = first_ - 7, hi = first_ + static_cast<int32_t>(working_.size()) + 7;
  for (;; d += step) {
    if (IsWorking(d)) return d;
    if (step > 0 ? d > hi : d < lo) break;  // beyond, only the week counts: it has none
  }
  return std::nullopt;
}

std::optional<int32_t> HvReference::Add(int32_t from, int64_t n) const {
  if (n == 0) return Walk(from, 1);
  const int step = n > 0 ? 1 : -1;
  std::optional<int32_t> d = from;
  for (int64_t k = n > 0 ? n : -n; k > 0; --k) {
    d = Walk(*d + step, step);
    if (!d) return std::nullopt;
  }
  return d;
}

std::optional<int32_t> HvReference::Adjust(int32_t d, hv_convention convention) const {
  auto sameMonth = [&](int32_t x) { return HvYear(x) == HvYear(d) && HvMonth(x) == HvMonth(d); };
  switch (convention) {
    case HV_UNADJUSTED: return d;
    case HV_FOLLOWING: return Walk(d, 1);
    case HV_PRECEDING: return Walk(d, -1);
    case HV_MODIFIED_FOLLOWING: {
      const auto f = Walk(d, 1);
      if (!f) return std::nullopt;
      return sameMonth(*f) ? f : Walk(d, -1);
    }
    case HV_MODIFIED_PRECEDING: {
      const auto p = Walk(d, -1);
      if (!p) return std::nullopt;
      return sameMonth(*p) ? p : Walk(d, 1);
    }
    case HV_NEAREST: {
      const auto f = Walk(d, 1), p = Walk(d, -1);
      if (!f || !p) return f ? f : p;
      return *f - d <= d - *p ? f : p;
    }
  }
  return std::nullopt;
}

std::optional<int32_t> HvReference::Next(int32_t d) const { return Walk(d + 1, 1); }

std::optional<int32_t> HvReference::Prev(int32_t d) const { return Walk(d - 1, -1); }

bool HvReference::Provisional(int32_t a, int32_t b) const {
  return provisionalFrom_ != 0 && HasRows() && HvYear(b) >= provisionalFrom_ && HvYear(a) <= rowsLast_;
}

bool HvReference::Covered(int32_t a, int32_t b) const {
  return HasRows() && HvYear(a) >= rowsFirst_ && HvYear(b) <= rowsLast_;
}

}  // namespace hvtest
