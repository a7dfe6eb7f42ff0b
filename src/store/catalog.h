// What the database knows: countries and their sub-regions, a country's week, its holiday
// rows by kind, and the languages of the descriptions. All run on AdsSupport.
#pragma once

#include <string_view>

#include "hvcalendar/hvcalendar.h"
#include "store/dm_halvern_unit.h"

namespace hv::store {

void GetCountries(TDM_halvern& dm, HVStringList& names, HVStringList& guids);
void GetSubCountries(TDM_halvern& dm, std::u16string_view parentGuid, HVStringList& names,
                     HVStringList& guids);
void GetCountryOptions(TDM_halvern& dm, std::u16string_view countryGuid, HVCountryOptions& info);
void GetHolidaysInfo(TDM_halvern& dm, std::u16string_view countryKey, HVHolidaysCounts& counts);
void GetDescriptionLanguages(TDM_halvern& dm, HVStringList& langs);

}  // namespace hv::store
