#include "exports/literal/calendar_mode.h"

#include <algorithm>
#include <vector>

#include "abi/abi_memory.h"
#include "exports/literal/literal_dates.h"
#include "exports/literal/period_split.h"
#include "exports/literal/transfer_query.h"
#include "exports/trace_log.h"
#include "base/text.h"
#include "store/module.h"
#include "store/field_value.h"

namespace hv::literal {
namespace {

using diag::ShortDateText;

// What this call has put on each day of the period; one byte per day.
enum DayMark : uint8_t {
  kHoliday = 1,      // a holiday of this call's holiday pass
  kWorkTransfer = 2, // a transferred working day was applied
  kOffTransfer = 4,  // a transferred day off was applied
};

std::u16string CountsLine(const HVRResultCalc& res) {
  return u"Кол-во П " + DecimalU16(res.InPerHoliDays) + u" Кол-во Р " +
         DecimalU16(res.InPerWorkDays);
}

// The period's days, from the first counted day on.
class PeriodDays {
 public:
  PeriodDays(int64_t first, int64_t last)
      : first_(first), marks_(last >= first ? static_cast<size_t>(last - first + 1) : 0) {}

  bool Contains(int64_t day) const {
    return day >= first_ && day - first_ < static_cast<int64_t>(marks_.size());
  }
  bool Has(int64_t day, DayMark mark) const { return marks_[day - first_] & mark; }
  void Set(int64_t day, DayMark mark) { marks_[day - first_] |= mark; }

 private:
  int64_t first_;
  std::vector<uint8_t> marks_;
};

// Appends an entry to InPerExeptionList, which owns its name from then on.
void AppendEntry(HVRResultCalc& res, int32_t kind, TDateTime date, std::u16string_view name,
                 bool changes) {
  HVExceptInfo entry{};
  entry.extype = kind;
  entry.exdate = date;
  entry.exname = NewWideString(name);
  entry.exconsider = changes ? 1 : 0;
  try {
    DynAppend(res.InPerExeptionList, entry);
  } catch (...) {
    FreeWideString(entry.exname);
    throw;
  }
}

void ToDayOff(HVRResultCalc& res) {
  ++res.InPerHoliDays;
  --res.InPerWorkDays;
}
void ToWorkingDay(HVRResultCalc& res) {
  ++res.InPerWorkDays;
  --res.InPerHoliDays;
}

void CountWeeks(const CalcOptions& options, const WeekMask& week, HVRResultCalc& res,
                unsigned startWeekday) {
  if (res.InPerDays < 7) {
    res.InPerWeak = 0;
    res.InPerFullWeak = 0;
  } else {
    res.InPerWeak = static_cast<uint16_t>(res.InPerDays / 7);
    const int t = int{options.FirstDayOfWeek} + 6 - static_cast<int>(startWeekday);
    res.InPerFullWeak = t == 7 ? static_cast<uint16_t>(res.InPerDays / 7)
                               : static_cast<uint16_t>((int{res.InPerDays} - t) / 7);
  }
  const unsigned w = week.WorkingDaysPerWeek();
  res.InPerWorkDays = static_cast<uint16_t>(res.InPerWeak * w);
  res.InPerHoliDays = static_cast<uint16_t>(res.InPerWeak * (7 - w));
  unsigned weekday = startWeekday;
  for (unsigned r = res.InPerDays % 7; r > 0; --r) {
    if (week.IsWorking(weekday)) {
      ++res.InPerWorkDays;
    } else {
      ++res.InPerHoliDays;
    }
    weekday = weekday == 7 ? 1 : weekday + 1;
  }
}

void HolidayPass(store::Module& dm, const CalcOptions& options, const WeekMask& week,
                 HVRResultCalc& res, TDateTime s, TDateTime e, PeriodDays& days,
                 bool listEntries) {
  store::Dataset& holidays = dm.holidays;
  if (holidays.RecordCount() < 1) return;
  holidays.First();
  HV_TRACE(u"Найдено празников " + DecimalU16(holidays.RecordCount()));
  const int64_t firstYear = CivilOf(s).year;
  const int64_t lastYear = CivilOf(e).year;
  const size_t startYearField = holidays.FieldIndex("HolidaysStartYear");
  const size_t endYearField = holidays.FieldIndex("HolidaysEndYear");
  const size_t dayField = holidays.FieldIndex("HolidaysDay");
  const size_t monthField = holidays.FieldIndex("HolidaysMonth");
  const size_t guidField = holidays.FieldIndex("guid");
  for (; !holidays.Eof(); holidays.Next()) {
    int64_t from = holidays.Field(startYearField).AsInteger();
    int64_t to = holidays.Field(endYearField).AsInteger();
    const int64_t day = holidays.Field(dayField).TextAsInteger();
    const int64_t month = holidays.Field(monthField).TextAsInteger();
    // The row's key names its entries, which exist only with GetHolidaysInfo.
    std::u16string name;
    if (options.GetHolidaysInfo) name = holidays.Field(guidField).TextOrEmpty();
    from = std::max(from, firstYear);
    to = std::min(to, lastYear);
    if (options.GetHolidaysInfo) name = dm.Caption(name, options.HolidaysInfoLang);
    for (int64_t y = from; y <= to; ++y) {
      const TDateTime date = HolidayDate(y, month, day);
      const int64_t n = DayNumber(date);
      if (!days.Contains(n)) continue;
      // A date that an earlier row already made a holiday counts once.
      const bool changes = week.IsWorking(IsoWeekday(date)) && !days.Has(n, kHoliday);
      days.Set(n, kHoliday);
      if (options.GetHolidaysInfo && listEntries) {
        AppendEntry(res, HV_EX_HOLIDAY, date, name, changes);
      }
      if (changes) ToDayOff(res);
    }
  }
}

// The transfers of one kind. A day changes when the transfer gives it another kind than it
// has so far (by the week, this call's holidays and the transfers applied before).
void TransferPass(store::Module& dm, const CalcOptions& options, const WeekMask& week,
                  HVRResultCalc& res, PeriodDays& days, bool workingDays, bool listEntries) {
  store::Dataset& transfers = dm.transfers;
  if (transfers.RecordCount() == 0) return;
  const size_t dayField = transfers.FieldIndex("ExcepDay");
  const size_t guidField = transfers.FieldIndex("guid");
  for (transfers.First(); !transfers.Eof(); transfers.Next()) {
    const TDateTime date = transfers.Field(dayField).AsDateTime();
    std::u16string name;
    if (listEntries || options.GetHolidaysInfo) name = transfers.Field(guidField).TextOrEmpty();
    if (options.GetHolidaysInfo) name = dm.Caption(name, options.HolidaysInfoLang);
    const int64_t n = DayNumber(date);
    const bool inPeriod = days.Contains(n);
    const bool maskWorking = week.IsWorking(IsoWeekday(date));
    const bool holiday = inPeriod && days.Has(n, kHoliday);
    bool changes = false;
    if (workingDays) {
      changes = inPeriod && !days.Has(n, kWorkTransfer) && (!maskWorking || holiday);
      if (changes && maskWorking) {
        HV_TRACE(u"проверку был ли праздник на эту дату " + ShortDateText(date));
      }
      if (listEntries) AppendEntry(res, HV_EX_WORKDAY, date, name, changes);
      if (changes) ToWorkingDay(res);
      if (inPeriod) days.Set(n, kWorkTransfer);
    } else {
      if (maskWorking && holiday) {
        HV_TRACE(u"проверку был ли праздник на эту дату " + ShortDateText(date));
      }
      const bool workingNow =
          inPeriod && (days.Has(n, kWorkTransfer) || (maskWorking && !holiday));
      changes = workingNow && !days.Has(n, kOffTransfer);
      if (listEntries) AppendEntry(res, HV_EX_DAYOFF, date, name, changes);
      if (changes) ToDayOff(res);
      if (inPeriod) days.Set(n, kOffTransfer);
    }
  }
}

}  // namespace

void CalcCalendarMode(store::Module& dm, const CalcOptions& options, const WeekMask& week, HVRResultCalc& res,
                      TDateTime first, TDateTime second, bool listEntries) {
  
  OpenHolidays(dm.holidays, options.country);

  res.InPerWorkDays = 0;
  res.InPerWeak = 0;
  res.InPerHoliDays = 0;
  const TDateTime s = options.CalcFirstDay ? first : AddDays(first, 1);
  const TDateTime e = second;
  const int64_t firstDay = DayNumber(s);
  const int64_t lastDay = DayNumber(e);
  res.InPerDays = static_cast<uint16_t>(lastDay - firstDay + 1);
  if (lastDay >= firstDay) {
    CountWeeks(options, week, res, IsoWeekday(s));
  } else {
    // The first counted day lies after the last: an empty period, whatever InPerDays
    // reads as once wrapped.
    res.InPerFullWeak = 0;
  }
  HV_TRACE(u"index=3 Кол-во Вых.-" + DecimalU16(res.InPerHoliDays) + u" Раб.-" +
           DecimalU16(res.InPerWorkDays));

  PeriodDays days(firstDay, lastDay);
  HolidayPass(dm, options, week, res, s, e, days, listEntries);

  res.ExceptionIS = 0;
  HV_TRACE(u"index=4 Кол-во Раб. и Выход. с учетом праздников");
  HV_TRACE(CountsLine(res));

  // Transfers meet the period on whole days, as holidays do.
  const DayBounds bounds = BoundsOfDays(firstDay, lastDay);
  store::Dataset& transfers = dm.transfers;
  OpenTransfers(transfers, options.country, bounds, true);
  HV_TRACE(u"кол-во записей о раб. днях " + DecimalU16(transfers.RecordCount()));
  TransferPass(dm, options, week, res, days, true, listEntries);
  HV_TRACE(u"index=5 Кол-во Раб. и Выход. с учетом Переносов как рабочий день");
  HV_TRACE(CountsLine(res));
  if (transfers.RecordCount() > 0) res.ExceptionIS = 1;
  transfers.Close();

  transfers.SetParamBoolean(3, false);
  transfers.Open();
  TransferPass(dm, options, week, res, days, false, listEntries);
  if (transfers.RecordCount() > 0) res.ExceptionIS = 1;
  transfers.Close();
  HV_TRACE(u"index=6 Кол-во Раб. и Выход. с учетом Переносов как выходной день");
  HV_TRACE(CountsLine(res));

  const TPeriodYMD split = GetPeriodYMD(s, e);
  res.InPerYear = static_cast<uint16_t>(split.years);
  res.InPerMonth = static_cast<uint16_t>(split.months);
  HV_TRACE(PeriodYMDTraceLine(split));
}

}  // namespace hv::literal
