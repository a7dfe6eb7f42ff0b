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
  // A working day before a day off is the eve of it. The lists are counted first and
  // grown once each, then filled in the order of the days.
  int64_t working = 0, eves = 0;
  bool before = false;  // the day before is a working day
  for (int32_t i = 0; i < res.DaysCount; ++i) {
    const bool work = items[i].DateType == tdWorkDay;
    working += work;
    eves += before && !work;
    before = work;
  }
  const int64_t off = res.DaysCount - working;
  int64_t w = DynLength(res.WorkDaysList), h = DynLength(res.HoliDaysList),
          p = DynLength(res.PreHoliDaysList);
  DynResize(res.WorkDaysList, w + working);
  DynResize(res.HoliDaysList, h + off);
  DynResize(res.PreHoliDaysList, p + eves);
  for (int32_t i = 0; i < res.DaysCount; ++i) {
    if (items[i].DateType == tdWorkDay) {
      res.WorkDaysList[w++] = i;
      continue;
    }
    res.HoliDaysList[h++] = i;
    if (i > 0 && items[i - 1].DateType == tdWorkDay) {
      items[i - 1].DateType = tdPreHoliday;
      res.PreHoliDaysList[p++] = i - 1;
    }
  }
  res.WorkDaysCount = static_cast<int32_t>(DynLength(res.WorkDaysList));
  res.HoliDaysCount = static_cast<int32_t>(DynLength(res.HoliDaysList));
  res.SplitYears = split.years;
  res.SplitMonths = split.months;
  res.SplitDays = split.days;
}

}  // namespace hv::abi
