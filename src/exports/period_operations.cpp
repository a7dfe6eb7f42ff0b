#include "exports/period_operations.h"

#include <string>

#include "abi/date_units.h"
#include "abi/result_records.h"
#include "base/error.h"
#include "core/counted_shift.h"
#include "core/day_count_360.h"
#include "core/day_list.h"
#include "core/next_work_day.h"
#include "core/period_stats.h"
#include "core/serial_date.h"
#include "exports/calendar_access.h"
#include "exports/trace_log.h"
// The reference algorithms are linked only into a build with the trace log on: a build
// without it must not name them, even in code it never runs (an unoptimised build keeps it).
#if HV_LOG_ENABLED_VALUE
#include "exports/literal/calc_date.h"
#include "exports/literal/calc_two_days.h"
#include "exports/literal/day_list.h"
#include "exports/literal/fcalc.h"
#include "exports/literal/next_work_day.h"
#endif

namespace hv::exports {
namespace {

core::Day DayOf(double serial) { return core::SysDaysOf(core::DayNumber(serial)); }

#if HV_LOG_ENABLED_VALUE
// With the trace log on, the reference algorithms run, one call at a time on the module.
template <class Body>
auto Traced(Body body) {
  store::Module& m = ModuleForCall();
  auto hold = m.Lock();
  return body(m);
}
#endif

// The key's calendar answers as the rows' whole reach does up to its RowsAnsweredThrough();
// a question that reaches beyond it is asked of the whole reach's calendar instead.
bool Answers(const core::Calendar& dated, core::Day last) {
  return last <= dated.RowsAnsweredThrough();
}

void CalendarMode(const core::Calendar& dated, const abi::CalcOptions& o, core::WeekMask week,
                  HVRResultCalc& res, double first, double second) {
  core::StatsQuery q;
  q.first = core::AddDays(DayOf(first), o.CalcFirstDay ? 0 : 1);
  q.last = DayOf(second);
  const core::Calendar& calendar =
      Answers(dated, std::max(q.first, q.last)) ? dated : WholeCalendarForCall(o.country, dated);
  q.week = week;
  q.firstDayOfWeek = o.FirstDayOfWeek;
  q.withNames = o.GetHolidaysInfo;
  q.lang = o.HolidaysInfoLang;
  core::StatsRecord stats = abi::StatsOf(res);
  abi::ExceptionListSink entries(res);
  try {
    core::CountPeriod(calendar, q, stats, &entries);
  } catch (...) {
    abi::WriteStats(stats, res);
    throw;
  }
  abi::WriteStats(stats, res);
}

void DayCount360(const abi::CalcOptions& o, HVRResultCalc& res, double first, double second) {
  const core::DayCount360 c = core::CountDays360(
      o.CalcType == HV_CALC_30360 ? core::Convention360::US : core::Convention360::European,
      o.CalcFirstDay, DayOf(first), DayOf(second));
  res.InPerDays = static_cast<uint16_t>(c.days);  // the record's count wraps
  res.InPerWorkDays = 0;
  res.InPerFullWeak = 0;
  res.InPerHoliDays = 0;
  res.InPerWeak = 0;
  res.InPerYear = c.years;
  res.InPerMonth = c.months;
}

void CalcTwoDaysOn(const core::Calendar* calendar, const abi::CalcOptions& o, core::WeekMask week,
                   HVRResultCalc& res, double first, double second) {
  if (o.CalcType == HV_CALC_CALENDAR) {
    CalendarMode(calendar ? *calendar : CalendarForCall(o.country), o, week, res, first, second);
    return;
  }
  if (o.CalcType == HV_CALC_30360 || o.CalcType == HV_CALC_30E360) {
    DayCount360(o, res, first, second);
  }
  HV_TRACE(u"END============CalcTwoDays=================");
}

// The first working day on or after a date, at its time of day. A search that ends within
// the days `dated` answers met only those days.
double NextWorkDayOn(const core::Calendar& dated, std::u16string_view key, core::WeekMask week,
                     double from) {
  const core::Day day = DayOf(from);
  std::optional<int64_t> days;
  if (Answers(dated, day)) days = core::DaysToNextWorkDay(dated, week, day);
  if (!days || !Answers(dated, core::AddDays(day, *days))) {
    const core::Calendar& whole = WholeCalendarForCall(key, dated);
    if (&whole != &dated) days = core::DaysToNextWorkDay(whole, week, day);
  }
  if (!days) {
    Fail(ErrorKind::Limit, "no working day within " +
                               std::to_string(core::kNextWorkDaySearchDays) +
                               " days of the date given");
  }
  return core::AddDays(from, *days);
}

}  // namespace

void RunCalcTwoDays(const abi::CalcOptions& o, core::WeekMask week, HVRResultCalc& res,
                    double first, double second) {
#if HV_LOG_ENABLED_VALUE
  if (o.CalcType == HV_CALC_CALENDAR) {
    return Traced([&](store::Module& m) { literal::CalcTwoDays(m, o, week, res, first, second); });
  }
#endif
  CalcTwoDaysOn(nullptr, o, week, res, first, second);
}

void RunCalcTwoDays2(const abi::CalcOptions& o, core::WeekMask week, HVRResultCalc2& res,
                     double first, double second) {
#if HV_LOG_ENABLED_VALUE
  return Traced([&](store::Module& m) { literal::CalcTwoDays2(m, o, week, res, first, second); });
#endif
  const core::Calendar& calendar = CalendarForCall(o.country);
  core::ListQuery q;
  q.first = core::AddDays(DayOf(first), o.CalcFirstDay ? 0 : 1);
  q.last = DayOf(second);
  q.yearFirst = core::YearOf(DayOf(first));
  q.yearLast = core::YearOf(DayOf(second));
  q.week = week;
  q.lang = o.HolidaysInfoLang;
  abi::PeriodListSink sink(res);
  core::ListDays(calendar, q, sink);
}

double RunCalcNextWorkDay(const abi::CalcOptions& o, core::WeekMask week, double from) {
#if HV_LOG_ENABLED_VALUE
  return Traced([&](store::Module& m) { return literal::CalcNextWorkDay(m, o, week, from); });
#endif
  return NextWorkDayOn(CalendarForCall(o.country), o.country, week, from);
}

void RunFCalc(const abi::CalcOptions& o, core::WeekMask week, double start, double end,
              HVRResultCalc& res) {
#if HV_LOG_ENABLED_VALUE
  if (o.CalcType == HV_CALC_CALENDAR) {
    return Traced([&](store::Module& m) { literal::FCalc(m, o, week, start, end, res); });
  }
#endif
  // The calendar is needed whenever the mode is the calendar's.
  const core::Calendar* calendar =
      o.CalcType == HV_CALC_CALENDAR ? &CalendarForCall(o.country) : nullptr;
  auto adjust = [&](double date, bool wanted) -> std::pair<double, bool> {
    if (!wanted || !calendar) return {date, false};
    const double found = NextWorkDayOn(*calendar, o.country, week, date);
    return {found, core::DayNumber(found) != core::DayNumber(date)};
  };
  const auto [first, firstMoved] = adjust(start, o.CalcFirstWD);
  CalcTwoDaysOn(calendar, o, week, res, first, end);
  const auto [last, lastMoved] = adjust(end, o.CalcLastWD);
  res.LastDW_date = last;
  res.LastWDisOther = lastMoved ? 1 : 0;
  res.FirstWDisOther = firstMoved ? 1 : 0;
  res.FirstWD_date = first;
}

double RunCalcDate(const abi::CalcOptions& o, core::WeekMask week, bool backward, uint8_t unit,
                   int32_t amount, double start) {
#if HV_LOG_ENABLED_VALUE
  const bool counted = unit == abi::kUnitWorkDays || unit == abi::kUnitDaysOff;
  if (counted && o.CalcType == HV_CALC_CALENDAR && amount > 0) {
    return Traced([&](store::Module& m) {
      return literal::CalcDate(m, o, week, backward, unit, amount, start);
    });
  }
#endif
  if (unit > abi::kUnitYears) {
    Fail(ErrorKind::Argument, "unknown unit " + std::to_string(unit) + " (0 to 5)");
  }
  if (unit != abi::kUnitWorkDays && unit != abi::kUnitDaysOff) {
    return abi::ShiftByCalendarUnits(start, (backward ? -1 : 1) * int64_t{amount}, unit,
                                     o.CalcFirstDay);
  }
  if (o.CalcType != HV_CALC_CALENDAR) {
    Fail(ErrorKind::Limit, "working days and days off are counted in calendar mode only "
                           "(CalcType 1)");
  }
  if (amount <= 0) return start;
  core::CountedShift s;
  s.start = DayOf(start);
  s.backward = backward;
  s.workingDays = unit == abi::kUnitWorkDays;
  s.countFirstDay = o.CalcFirstDay;
  s.amount = amount;
  s.week = week;
  s.firstDayOfWeek = o.FirstDayOfWeek;
  s.withNames = o.GetHolidaysInfo;
  s.lang = o.HolidaysInfoLang;
  const core::Calendar& dated = CalendarForCall(o.country);
  // A move that ends within the days `dated` answers met only those days (one backward
  // from them meets no others); any other is made again on the whole reach, whose answer
  // or error stands.
  if (dated.RowsAnsweredThrough() != core::kLastSupportedDay && Answers(dated, s.start)) {
    try {
      const int64_t k = core::DaysToCountedShift(dated, s);
      if (backward || Answers(dated, core::AddDays(s.start, k))) {
        return core::AddDays(start, backward ? -k : k);
      }
    } catch (const Error&) {
    }
  }
  const int64_t k = core::DaysToCountedShift(WholeCalendarForCall(o.country, dated), s);
  return core::AddDays(start, backward ? -k : k);
}

}  // namespace hv::exports
