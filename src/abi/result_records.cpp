#include "abi/result_records.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <vector>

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
  HVPeriodItem* items = res_.PeriodList;  // read once: the stores below could alias it
  for (int32_t i = 0; i < count; ++i) {
    HVPeriodItem& item = items[i];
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

namespace {

// Appends the index of each set day of `bits` (day `base` + j at bit j) to list[at...].
void AppendIndexes(uint64_t bits, int32_t base, int32_t* list, int64_t& at) {
  for (; bits; bits &= bits - 1) list[at++] = base + std::countr_zero(bits);
}

}  // namespace

void PeriodListSink::Finish(const core::PeriodYMD& split) {
  HVRResultCalc2& res = res_;
  HVPeriodItem* items = res.PeriodList;
  const int32_t n = res.DaysCount;
  // A working day before a day off is the eve of it. The kinds are read as bits, 64 days a
  // word, first to count what each list takes (each grown once, to its length), then to
  // write each list's days in order: a store per entry, not three per day.
  const size_t wordCount = n > 0 ? (static_cast<size_t>(n) + 63) / 64 : 0;
  uint64_t few[64];  // ten years or so without an allocation
  std::vector<uint64_t> many(wordCount > std::size(few) ? wordCount : 0);
  uint64_t* working = many.empty() ? few : many.data();
  int64_t workingCount = 0;
  for (size_t k = 0; k < wordCount; ++k) {
    const int32_t base = static_cast<int32_t>(k * 64), m = std::min<int32_t>(64, n - base);
    uint64_t bits = 0;
    for (int32_t j = 0; j < m; ++j) {
      bits |= static_cast<uint64_t>(items[base + j].DateType == tdWorkDay) << j;
    }
    working[k] = bits;
    workingCount += std::popcount(bits);
  }
  // An eve: a working day whose next day is off; the last day is none.
  auto evesOf = [&](size_t k) {
    const int32_t base = static_cast<int32_t>(k * 64), m = std::min<int32_t>(64, n - base);
    const uint64_t inWord = m == 64 ? ~uint64_t{0} : (uint64_t{1} << m) - 1;
    const uint64_t nextWorks = (working[k] >> 1) | ((k + 1 < wordCount ? working[k + 1] & 1u : 1u) << (m - 1));
    return working[k] & ~nextWorks & inWord;
  };
  int64_t eveCount = 0;
  for (size_t k = 0; k < wordCount; ++k) eveCount += std::popcount(evesOf(k));

  int64_t w = DynLength(res.WorkDaysList), h = DynLength(res.HoliDaysList),
          p = DynLength(res.PreHoliDaysList);
  DynResize(res.WorkDaysList, w + workingCount);
  DynResize(res.HoliDaysList, h + (n > 0 ? n : 0) - workingCount);
  DynResize(res.PreHoliDaysList, p + eveCount);
  for (size_t k = 0; k < wordCount; ++k) {
    const int32_t base = static_cast<int32_t>(k * 64), m = std::min<int32_t>(64, n - base);
    const uint64_t inWord = m == 64 ? ~uint64_t{0} : (uint64_t{1} << m) - 1;
    const uint64_t eves = evesOf(k);
    AppendIndexes(working[k], base, res.WorkDaysList, w);
    AppendIndexes(~working[k] & inWord, base, res.HoliDaysList, h);
    AppendIndexes(eves, base, res.PreHoliDaysList, p);
    for (uint64_t e = eves; e; e &= e - 1) items[base + std::countr_zero(e)].DateType = tdPreHoliday;
  }
  res.WorkDaysCount = static_cast<int32_t>(DynLength(res.WorkDaysList));
  res.HoliDaysCount = static_cast<int32_t>(DynLength(res.HoliDaysList));
  res.SplitYears = split.years;
  res.SplitMonths = split.months;
  res.SplitDays = split.days;
}

}  // namespace hv::abi
