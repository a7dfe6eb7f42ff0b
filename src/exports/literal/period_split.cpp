#include "exports/literal/period_split.h"

namespace hv::literal {

TPeriodYMD GetPeriodYMD(TDateTime first, TDateTime second) {
  const int64_t firstDay = DayNumber(first), secondDay = DayNumber(second);
  if (secondDay - firstDay < 1) return {};
  const Civil a = CivilOf(first), b = CivilOf(second);
  TPeriodYMD split;
  split.years = int64_t{b.year} - a.year;
  split.months = int64_t{b.month} - a.month;
  split.days = int64_t{b.day} - a.day;
  if (split.days < 0) {
    --split.months;
    split.days += core::DaysInMonth(b.year, b.month);
  }
  if (split.months < 0) {
    --split.years;
    split.months += 12;
  }
  if (split.days < 0) {
    const TDateTime wholeMonths = AddMonths(StartOfDay(first), 12 * split.years + split.months);
    split.days = secondDay - DayNumber(wholeMonths);
  }
  return split;
}

std::u16string PeriodYMDTraceLine(const TPeriodYMD& split) {
  return u"GetPeriodYMD: y- " + DecimalU16(split.years) + u", m-" + DecimalU16(split.months) +
         u", d-" + DecimalU16(split.days);
}

}  // namespace hv::literal
