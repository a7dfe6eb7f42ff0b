#include "exports/literal/transfer_query.h"

#include "store/queries.h"

namespace hv::literal {

DayBounds BoundsOfDays(int64_t firstDay, int64_t lastDay) {
  const double endOfDay = EndOfDay(0.0);  // 23:59:59.999 as a fraction
  // Day 0 also holds the values just below 0 (1899-12-30 at a time of day, written
  // negative), and every negative day lies below its own number.
  double low = firstDay > 0 ? static_cast<double>(firstDay)
                            : static_cast<double>(firstDay) - endOfDay;
  double high = lastDay >= 0 ? static_cast<double>(lastDay) + endOfDay
                             : static_cast<double>(lastDay);
  return {low, high};
}

void OpenTransfers(store::Dataset& transfers, std::u16string_view country,
                   const DayBounds& bounds, bool workingDays) {
  transfers.Close();
  transfers.SetParamText(0, country);
  transfers.SetParamDateTime(1, bounds.low);
  transfers.SetParamDateTime(2, bounds.high);
  transfers.SetParamBoolean(3, workingDays);
  transfers.Open();
}

void OpenHolidays(store::Dataset& holidays, std::u16string_view country) {
  holidays.Close();
  holidays.SetCommandText(store::queries::kHolidaysOfCountry);
  holidays.SetParamText(0, country);
  holidays.Open();
}

}  // namespace hv::literal
