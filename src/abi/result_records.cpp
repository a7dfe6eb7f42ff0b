#include "abi/result_records.h"

#include "abi/abi_memory.h"
#include "core/serial_date.h"

namespace hv::abi {

core::StatsRecord StatsOf(const HVRResultCalc& res) {
  core::StatsRecord s;
  s.days = res.InPerDays;
  s.weeks = res.InPerWeak;
  s.alignedWeeks = res.InPerFullWeak;
  s.workingDays = res.InPerWorkDays;
  s.daysOff = res.InPerHoliDays;
  s.anyTransfer = res.ExceptionIS;
  s.years = res.InPerYear;
  s.months = res.InPerMonth;
  return s;
}

void WriteStats(const core::StatsRecord& s, HVRResultCalc& res) {
  res.InPerDays = s.days;
  res.InPerWeak = s.weeks;
  res.InPerFullWeak = s.alignedWeeks;
  res.InPerWorkDays = s.workingDays;
  res.InPerHoliDays = s.daysOff;
  res.ExceptionIS = s.anyTransfer;
  res.InPerYear = s.years;
  res.InPerMonth = s.months;
}

void AppendException(HVRResultCalc& res, int32_t extype, double exdate,
                     std::u16string_view exname, bool exconsider) {
  HVExceptInfo entry{};
  entry.extype = extype;
  entry.exdate = exdate;
  entry.exname = NewWideString(exname);
  entry.exconsider = exconsider ? 1 : 0;
  try {
    DynAppend(res.InPerExeptionList, entry);
  } catch (...) {
    FreeWideString(entry.exname);
    throw;
  }
}

void ExceptionListSink::Add(const core::StatsEntry& e) {
  AppendException(res_, e.kind, e.date, e.name, e.changed);
}

void ExceptionListSink::AddAll(const core::StatsEntry* e, size_t count) {
  WideStringBlock names;
  for (size_t i = 0; i < count; ++i) names.Count(e[i].name);
  const int64_t old = DynLength(res_.InPerExeptionList);
  DynResize(res_.InPerExeptionList, old + static_cast<int64_t>(count));
  try {
    names.Allocate();
  } catch (...) {
    DynResize(res_.InPerExeptionList, old);  // shrinking allocates nothing
    throw;
  }
  HVExceptInfo* list = res_.InPerExeptionList + old;
  for (size_t i = 0; i < count; ++i) {
    list[i].extype = e[i].kind;
    list[i].exdate = e[i].date;
    list[i].exname = names.Place(e[i].name);
    list[i].exconsider = e[i].changed ? 1 : 0;
  }
}

void PeriodListSink::FillByWeek(core::Day first, int32_t count, core::WeekMask week) {
  for (int64_t i = count; i < DynLength(res_.PeriodList); ++i) {
    FreeWideString(res_.PeriodList[i].Name);
    res_.PeriodList[i].Name = nullptr;
  }
  DynResize(res_.PeriodList, count);
  const double firstDay = static_cast<double>(core::DayNumberOf(first));
  unsigned weekday = core::IsoWeekday(first);
  for (int32_t i = 0; i < count; ++i) {
    HVPeriodItem& item = res_.PeriodList[i];
    item.Date = firstDay + i;
    item.WeekDay = static_cast<uint8_t>(weekday);
    item.DateType = week.IsWorking(weekday) ? tdWorkDay : tdHoliDay;
    item.hvException = etnone;
    weekday = weekday == 7 ? 1 : weekday + 1;
  }
}

void PeriodListSink::Mark(int32_t index, core::DayReason reason, std::u16string_view name) {
  HVPeriodItem& item = res_.PeriodList[index];
  char16_t* fresh = NewWideString(name);
  FreeWideString(item.Name);
  item.Name = fresh;
  switch (reason) {
    case core::DayReason::Holiday:
      item.DateType = tdHoliDay;
      item.hvException = etHoliday;
      break;
    case core::DayReason::WorkingTransfer:
      item.DateType = tdWorkDay;
      item.hvException = etworkday;
      break;
    case core::DayReason::OffTransfer:
      item.DateType = tdHoliDay;
      item.hvException = etdayoff;
      break;
  }
}

void PeriodListSink::Finish(const core::PeriodYMD& split) {
  HVRResultCalc2& res = res_;
  HVPeriodItem* items = res.PeriodList;
  const int32_t n = res.DaysCount;
  // A working day before a day off is the eve of it. Each list is grown once, by the most
  // days it can take, filled in the order of the days without branches (the kinds of
  // days follow no pattern a branch could learn), then cut to what it took.
  int64_t w = DynLength(res.WorkDaysList), h = DynLength(res.HoliDaysList),
          p = DynLength(res.PreHoliDaysList);
  DynResize(res.WorkDaysList, w + n);
  DynResize(res.HoliDaysList, h + n);
  DynResize(res.PreHoliDaysList, p + n);
  int32_t* work = res.WorkDaysList;
  int32_t* off = res.HoliDaysList;
  int32_t* eves = res.PreHoliDaysList;
  bool before = false;  // the day before is a working day
  for (int32_t i = 0; i < n; ++i) {
    const bool working = items[i].DateType == tdWorkDay;
    work[w] = i;
    off[h] = i;
    w += working;
    h += !working;
    const bool eve = before && !working;
    if (i > 0) {
      eves[p] = i - 1;
      p += eve;
      items[i - 1].DateType = eve ? TTypeday{tdPreHoliday} : items[i - 1].DateType;
    }
    before = working;
  }
  DynResize(res.WorkDaysList, w);
  DynResize(res.HoliDaysList, h);
  DynResize(res.PreHoliDaysList, p);
  res.WorkDaysCount = static_cast<int32_t>(DynLength(res.WorkDaysList));
  res.HoliDaysCount = static_cast<int32_t>(DynLength(res.HoliDaysList));
  res.SplitYears = split.years;
  res.SplitMonths = split.months;
  res.SplitDays = split.days;
}

}  // namespace hv::abi
