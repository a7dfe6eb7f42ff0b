// The days off a key's sub-regions keep of their own where the key works (DE-BY-KATH's
// 15 August in DE-BY): `is` and `holidays` name them, so that whoever asks of the parent
// learns of them.
#pragma once

#include <string>
#include <vector>

#include "cli_country.h"

namespace hvcal::cli {

struct SubRegionDayOff {
  std::string key, name;   // the sub-region's
  hvcalendar::DayInfo day;  // its day off, named in the language asked
};

// The days of [first, last] that a direct sub-region of the country has off and the
// country works, by day, then key.
std::vector<SubRegionDayOff> SubRegionDaysOff(const CountryArgs& args, const Country& country,
                                              hv_day first, hv_day last);

}  // namespace hvcal::cli
