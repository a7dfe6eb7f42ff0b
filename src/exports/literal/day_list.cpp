#include "exports/literal/day_list.h"

#include <algorithm>

#include "exports/literal/literal_dates.h"
#include "exports/literal/period_split.h"
#include "exports/literal/transfer_query.h"
#include "exports/trace_log.h"
#include "abi/abi_memory.h"
#include "base/error.h"
#include "base/text.h"
#include "store/module.h"

namespace hv::literal {
namespace {

using diag::ShortDateText;

void SetName(HVPeriodItem& item, std::u16string_view name) {
  char16_t* fresh = NewWideString(name);
  FreeWideString(item.Name);
  item.Name = fresh;
}

// Sets the list to length items; the names of items cut off are released with them.
void ResizePeriodList(HVPeriodItem*& list, int64_t length) {
  for (int64_t i = length; i < DynLength(list); ++i) {
    FreeWideString(list[i].Name);
    list[i].Name = nullptr;
  }
  DynResize(list, length);
}

void FillWeek(const WeekMask& week, HVPeriodItem* items, int64_t count, int64_t firstDay,
              unsigned firstWeekday) {
  unsigned weekday = firstWeekday;
  for (int64_t i = 0; i < count; ++i) {
    HVPeriodItem& item = items[i];
    item.Date = static_cast<double>(firstDay + i);
    item.WeekDay = static_cast<uint8_t>(weekday);
    item.DateType = week.IsWorking(weekday) ? tdWorkDay : tdHoliDay;
    item.hvException = etnone;
    weekday = weekday == 7 ? 1 : weekday + 1;
  }
}

void ApplyHolidays(store::Module& dm, const CalcOptions& options, HVRResultCalc2& res,
                   int64_t firstDay, int64_t firstYear, int64_t lastYear) {
  store::Dataset& holidays = dm.holidays;
  if (holidays.RecordCount() < 1) {
    HV_TRACE(u"Holidays not found");
    return;
  }
  HV_TRACE(u"CTD2-Holidays count=" + DecimalU16(holidays.RecordCount()));
  for (holidays.First(); !holidays.Eof(); holidays.Next()) {
    const int64_t from = std::max(holidays.FieldAsInteger("HolidaysStartYear"), firstYear);
    const int64_t to = std::min(holidays.FieldAsInteger("HolidaysEndYear"), lastYear);
    const int64_t day = holidays.FieldAsInteger("HolidaysDay");
    const int64_t month = holidays.FieldAsInteger("HolidaysMonth");
    const std::u16string caption =
        dm.Caption(holidays.FieldAsText("guid"), options.HolidaysInfoLang);
    for (int64_t y = from; y <= to; ++y) {
      const int64_t index = DayNumber(HolidayDate(y, month, day)) - firstDay;
      if (index < 0 || index >= res.DaysCount) continue;
      HVPeriodItem& item = res.PeriodList[index];
      item.DateType = tdHoliDay;
      SetName(item, caption);
      item.hvException = etHoliday;
    }
  }
}

void ApplyTransfers(store::Module& dm, const CalcOptions& options, HVRResultCalc2& res,
                    int64_t firstDay, bool workingDays) {
  store::Dataset& transfers = dm.transfers;
  for (transfers.First(); !transfers.Eof(); transfers.Next()) {
    const TDateTime date = transfers.Field("ExcepDay").AsDateTime();
    const std::u16string caption =
        dm.Caption(transfers.FieldAsText("guid"), options.HolidaysInfoLang);
    // The query's bounds keep every row inside the list; a row outside it is skipped.
    const int64_t index = DayNumber(date) - firstDay;
    if (index >= 0 && index < res.DaysCount) {
      HVPeriodItem& item = res.PeriodList[index];
      item.DateType = workingDays ? tdWorkDay : tdHoliDay;
      SetName(item, caption);
      item.hvException = workingDays ? etworkday : etdayoff;
    }
    if (workingDays) {
      HV_TRACE(u"WorkDay - " + ShortDateText(date));
    } else {
      HV_TRACE(u"Holiday - " + ShortDateText(date));
    }
  }
}

void BuildIndexLists(HVRResultCalc2& res) {
  for (int32_t i = 0; i < res.DaysCount; ++i) {
    if (res.PeriodList[i].DateType == tdWorkDay) {
      DynAppend(res.WorkDaysList, i);
      continue;
    }
    DynAppend(res.HoliDaysList, i);
    if (i > 0 && res.PeriodList[i - 1].DateType == tdWorkDay) {
      res.PeriodList[i - 1].DateType = tdPreHoliday;
      DynAppend(res.PreHoliDaysList, i - 1);
    }
  }
}

}  // namespace

void CalcTwoDays2(store::Module& dm, const CalcOptions& options, const WeekMask& week, HVRResultCalc2& res,
                  TDateTime first, TDateTime second) {
  HV_TRACE(u"===============CalcTwoDays2====" + ShortDateText(first) + u"-" +
           ShortDateText(second));
  const TDateTime s = options.CalcFirstDay ? first : AddDays(first, 1);
  
  OpenHolidays(dm.holidays, options.country);

  const int64_t firstDay = DayNumber(s);
  const int64_t lastDay = DayNumber(second);
  res.DaysCount = static_cast<int32_t>(lastDay - firstDay + 1);
  if (res.DaysCount < 0) {
    Fail(ErrorKind::Range, "the period ends " + std::to_string(-res.DaysCount) +
                               " days before its first counted day");
  }
  ResizePeriodList(res.PeriodList, res.DaysCount);
  FillWeek(week, res.PeriodList, res.DaysCount, firstDay, IsoWeekday(s));

  ApplyHolidays(dm, options, res, firstDay, CivilOf(first).year, CivilOf(second).year);

  // Transfers meet the period on whole days, as holidays do.
  const DayBounds bounds = BoundsOfDays(firstDay, lastDay);
  store::Dataset& transfers = dm.transfers;
  OpenTransfers(transfers, options.country, bounds, true);
  HV_TRACE(u"кол-во записей о раб. днях" + DecimalU16(transfers.RecordCount()));
  ApplyTransfers(dm, options, res, firstDay, true);
  transfers.Close();
  transfers.SetParamBoolean(3, false);
  transfers.Open();
  ApplyTransfers(dm, options, res, firstDay, false);
  transfers.Close();

  BuildIndexLists(res);
  res.WorkDaysCount = static_cast<int32_t>(DynLength(res.WorkDaysList));
  res.HoliDaysCount = static_cast<int32_t>(DynLength(res.HoliDaysList));

  const TPeriodYMD split = GetPeriodYMD(s, second);
  res.SplitYears = static_cast<int32_t>(split.years);
  res.SplitMonths = static_cast<int32_t>(split.months);
  res.SplitDays = static_cast<int32_t>(split.days);
  HV_TRACE(PeriodYMDTraceLine(split));
  HV_TRACE(u"END===============CalcTwoDays2=================");
}

}  // namespace hv::literal
