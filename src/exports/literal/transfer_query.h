// The dated transfers of a country over whole days, as both period operations read them.
#pragma once

#include <cstdint>
#include <string_view>

#include "exports/literal/literal_dates.h"
#include "store/dataset.h"

namespace hv::literal {

// The lowest and highest TDateTime that lie on the days firstDay .. lastDay: 00:00:00.000
// of the first and 23:59:59.999 of the last (for days before 1899-12-30, whose fraction
// counts away from zero, the numeric order is taken into account).
struct DayBounds {
  double low;
  double high;
};
DayBounds BoundsOfDays(int64_t firstDay, int64_t lastDay);

// Closes AdsExceptionholidais, binds the country, the bounds and the kind (true: the
// transferred working days, false: the transferred days off) and opens it.
void OpenTransfers(store::Dataset& transfers, std::u16string_view country,
                   const DayBounds& bounds, bool workingDays);

// Closes adsHolidays, installs the query of every recurring holiday of the country,
// binds it and opens it.
void OpenHolidays(store::Dataset& holidays, std::u16string_view country);

}  // namespace hv::literal
