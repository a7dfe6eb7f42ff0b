#include "exports/literal/next_work_day.h"

#include <string>

#include "exports/literal/transfer_query.h"
#include "base/error.h"
#include "store/module.h"
#include "store/queries.h"

namespace hv::literal {
namespace {

// Whether a transfer of one kind stands anywhere on the day of `date`.
bool TransferOnDay(store::Dataset& transfers, const std::u16string& country, TDateTime date,
                   bool workingDay) {
  const int64_t day = DayNumber(date);
  OpenTransfers(transfers, country, BoundsOfDays(day, day), workingDay);
  const bool found = transfers.RecordCount() > 0;
  transfers.Close();
  return found;
}

bool HolidayOnDay(store::Dataset& holidays, const std::u16string& country, TDateTime date) {
  const Civil c = CivilOf(date);
  holidays.Close();
  holidays.SetCommandText(store::queries::kHolidaysOnDay);
  holidays.SetParamText(0, country);
  holidays.SetParamInteger(1, c.day);
  holidays.SetParamInteger(2, c.month);
  holidays.SetParamInteger(3, c.year);
  holidays.SetParamInteger(4, c.year);
  holidays.Open();
  return holidays.RecordCount() > 0;
}

// A day off by the week is worked only by a transferred working day; a working day of the
// week is off by a transferred day off or a recurring holiday.
bool IsWorkingDay(store::Module& dm, const std::u16string& country, const WeekMask& week,
                  TDateTime date) {
  if (!week.IsWorking(IsoWeekday(date))) {
    return TransferOnDay(dm.transfers, country, date, true);
  }
  if (TransferOnDay(dm.transfers, country, date, false)) return false;
  return !HolidayOnDay(dm.holidaysOnDay, country, date);
}

}  // namespace

TDateTime CalcNextWorkDay(store::Module& dm, const CalcOptions& options, const WeekMask& week, TDateTime fromDate) {
  
  const std::u16string country(options.country);
  TDateTime candidate = fromDate;
  for (int64_t examined = 0; examined < kNextWorkDaySearchDays; ++examined) {
    if (IsWorkingDay(dm, country, week, candidate)) return candidate;
    candidate = AddDays(candidate, 1);
    if (!InSupportedRange(candidate)) break;
  }
  Fail(ErrorKind::Limit, "no working day within " + std::to_string(kNextWorkDaySearchDays) +
                             " days of the date given");
}

}  // namespace hv::literal
