#include "abi/result_records.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <vector>

#include "abi/abi_memory.h"
#include "core/bit_count.h"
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
  const int64_t old = DynLength(res_.PeriodList);
  for (int64_t i = count; i < old; ++i) {
    FreeWideString(res_.PeriodList[i].Name);
    res_.PeriodList[i].Name = nullptr;
  }
  // Items beyond the old ones are written whole below, padding included.
  DynResize(res_.PeriodList, count, false);
  const size_t wordCount = count > 0 ? (static_cast<size_t>(count) + 63) / 64 : 0;
  if (wordCount > std::size(few_)) {
    many_.assign(wordCount, 0);
    working_ = many_.data();
  }
  // Two weeks of new items, from a Monday: zero bytes but each day's kind and week day.
  HVPeriodItem twoWeeks[14];
  std::memset(twoWeeks, 0, sizeof twoWeeks);
  unsigned pattern = 0;  // bit d: day d + 1 of the week works
  for (unsigned d = 0; d < 14; ++d) {
    const bool works = week.IsWorking(d % 7 + 1);
    if (d < 7) pattern |= static_cast<unsigned>(works) << d;
    twoWeeks[d].DateType = works ? tdWorkDay : tdHoliDay;
    twoWeeks[d].WeekDay = static_cast<uint8_t>(d % 7 + 1);
  }
  const unsigned firstWeekday = core::IsoWeekday(first) - 1;  // 0: Monday
  const double firstDay = static_cast<double>(core::DayNumberOf(first));
  const int32_t kept = static_cast<int32_t>(std::min<int64_t>(old, count));
  HVPeriodItem* items = res_.PeriodList;  // read once: the stores below could alias it
  unsigned weekday = firstWeekday;
  for (int32_t i = 0; i < kept; ++i) {  // items of an earlier call keep their Name
    HVPeriodItem& item = items[i];
    item.Date = firstDay + i;
    item.WeekDay = twoWeeks[weekday].WeekDay;
    item.DateType = twoWeeks[weekday].DateType;
    item.hvException = etnone;
    weekday = weekday == 6 ? 0 : weekday + 1;
  }
  // The new items a week at a time, copied whole (padding included), then dated.
  int32_t i = kept;
  for (; i + 7 <= count; i += 7) {
    std::memcpy(&items[i], &twoWeeks[weekday], 7 * sizeof(HVPeriodItem));
    for (int32_t j = 0; j < 7; ++j) items[i + j].Date = firstDay + (i + j);
  }
  for (int32_t j = 0; i < count; ++i, ++j) {
    std::memcpy(&items[i], &twoWeeks[weekday + j], sizeof(HVPeriodItem));
    items[i].Date = firstDay + i;
  }
  // The working days by the week, a word at a time: the week's pattern from each day of
  // the week on, repeated; a word starts a day of the week later than the one before it.
  uint64_t repeated[7];
  for (unsigned from = 0; from < 7; ++from) {
    const uint64_t turned = ((pattern >> from) | (pattern << (7 - from))) & 0x7Fu;
    uint64_t bits = 0;
    for (unsigned j = 0; j < 64; j += 7) bits |= turned << j;
    repeated[from] = bits;
  }
  for (size_t k = 0; k < wordCount; ++k) {
    const int32_t left = count - static_cast<int32_t>(k * 64);
    const uint64_t inWord = left >= 64 ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
    working_[k] = repeated[(firstWeekday + k) % 7] & inWord;
  }
}

void PeriodListSink::Mark(int32_t index, core::DayReason reason, std::u16string_view name) {
  HVPeriodItem& item = res_.PeriodList[index];
  if (pendingCount_ == std::size(pending_)) Settle();
  pending_[pendingCount_++] = {index, name};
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
  const uint64_t bit = uint64_t{1} << (index & 63);
  uint64_t& word = working_[index >> 6];
  word = item.DateType == tdWorkDay ? word | bit : word & ~bit;
}

void PeriodListSink::Settle() {
  if (pendingCount_ == 0) return;
  WideStringBlock names;
  for (size_t i = 0; i < pendingCount_; ++i) names.Count(pending_[i].name);
  names.Allocate();
  // In the order marked: a later name of a day replaces an earlier one, as it always has.
  HVPeriodItem* items = res_.PeriodList;
  for (size_t i = 0; i < pendingCount_; ++i) {
    HVPeriodItem& item = items[pending_[i].index];
    char16_t* fresh = names.Place(pending_[i].name);
    FreeWideString(item.Name);
    item.Name = fresh;
  }
  pendingCount_ = 0;
}

namespace {

// Appends the index of each set day of `bits` (day `base` + j at bit j) to list[at...].
void AppendIndexes(uint64_t bits, int32_t base, int32_t* list, int64_t& at) {
  for (; bits; bits &= bits - 1) list[at++] = base + std::countr_zero(bits);
}

// AppendIndexes 8 days at a time, without a branch a day: each byte stores 8 entries and
// keeps as many as it has days, so up to 8 slots past the last entry are written (the
// caller's list has them spare).
void AppendIndexesByByte(uint64_t bits, int32_t base, int32_t* list, int64_t& at) {
  for (int32_t b = 0; b < 8; ++b, bits >>= 8) {
    const unsigned byte = static_cast<unsigned>(bits & 0xFFu);
    const auto& places = core::kSelectInByte[byte];
    int32_t* out = list + at;
    for (int32_t j = 0; j < 8; ++j) out[j] = base + 8 * b + places[j];
    at += core::PopCount(byte);
  }
}

}  // namespace

void PeriodListSink::Finish(const core::PeriodYMD& split) {
  Settle();
  HVRResultCalc2& res = res_;
  HVPeriodItem* items = res.PeriodList;
  const int32_t n = res.DaysCount;
  // A working day before a day off is the eve of it. The kinds are read as bits, 64 days a
  // word, first to count what each list takes (each grown once, to its length), then to
  // write each list's days in order: a store per entry, not three per day.
  const size_t wordCount = n > 0 ? (static_cast<size_t>(n) + 63) / 64 : 0;
  const uint64_t* working = working_;
  int64_t workingCount = 0;
  for (size_t k = 0; k < wordCount; ++k) workingCount += core::PopCount(working[k]);
  // An eve: a working day whose next day is off; the last day is none.
  auto evesOf = [&](size_t k) {
    const int32_t base = static_cast<int32_t>(k * 64), m = std::min<int32_t>(64, n - base);
    const uint64_t inWord = m == 64 ? ~uint64_t{0} : (uint64_t{1} << m) - 1;
    const uint64_t nextWorks = (working[k] >> 1) | ((k + 1 < wordCount ? working[k + 1] & 1u : 1u) << (m - 1));
    return working[k] & ~nextWorks & inWord;
  };
  int64_t eveCount = 0;
  for (size_t k = 0; k < wordCount; ++k) eveCount += core::PopCount(evesOf(k));

  int64_t w = DynLength(res.WorkDaysList), h = DynLength(res.HoliDaysList),
          p = DynLength(res.PreHoliDaysList);
  if (wordCount > 0) {
    // Eight spare slots a list for the stores past its last entry, cut after; every entry
    // that counts is written.
    const int64_t workingEnd = w + workingCount, offEnd = h + n - workingCount;
    DynResize(res.WorkDaysList, workingEnd + 8, false);
    DynResize(res.HoliDaysList, offEnd + 8, false);
    for (size_t k = 0; k < wordCount; ++k) {
      const int32_t base = static_cast<int32_t>(k * 64), m = std::min<int32_t>(64, n - base);
      const uint64_t inWord = m == 64 ? ~uint64_t{0} : (uint64_t{1} << m) - 1;
      AppendIndexesByByte(working[k], base, res.WorkDaysList, w);
      AppendIndexesByByte(~working[k] & inWord, base, res.HoliDaysList, h);
    }
    DynResize(res.WorkDaysList, workingEnd);  // shrinking moves nothing
    DynResize(res.HoliDaysList, offEnd);
  }
  DynResize(res.PreHoliDaysList, p + eveCount, false);  // every new entry is written below
  for (size_t k = 0; k < wordCount; ++k) {
    const int32_t base = static_cast<int32_t>(k * 64);
    const uint64_t eves = evesOf(k);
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
