#include "store/catalog.h"

#include <string>

#include "interface/error.h"
#include "store/queries.h"

namespace hv::store {
namespace {

void Add(HVStringList& list, const std::u16string& text) {
  if (text.size() > 0x7FFFFFFF) Fail(ErrorKind::Internal, "text too long for a string list");
  list.Add(list.self, text.c_str(), static_cast<int32_t>(text.size()));
}

void Clear(HVStringList& list) { list.Clear(list.self); }

// Names and keys of the rows on AdsSupport, into two parallel lists. A null fails the
// reading there, with the lists cleared and holding what was added so far.
void FillNamesAndGuids(Dataset& ds, HVStringList& names, HVStringList& guids) {
  ds.Open();
  Clear(names);
  Clear(guids);
  for (ds.First(); !ds.Eof(); ds.Next()) {
    Add(names, ds.Field("CountryName").AsText());
    Add(guids, ds.Field("Sguid").AsText());
  }
  ds.Close();
}

int32_t CountRows(Dataset& ds) {
  ds.Open();
  return ds.RecordCount();
}

}  // namespace

void GetCountries(TDM_halvern& dm, HVStringList& names, HVStringList& guids) {
  Dataset& ds = dm.AdsSupport;
  ds.Close();
  ds.SetCommandText(queries::kTopCountries);
  FillNamesAndGuids(ds, names, guids);
}

void GetSubCountries(TDM_halvern& dm, std::u16string_view parentGuid, HVStringList& names,
                     HVStringList& guids) {
  Dataset& ds = dm.AdsSupport;
  ds.Close();
  ds.SetCommandText(queries::kSubCountries);
  ds.SetParamText(0, parentGuid);
  FillNamesAndGuids(ds, names, guids);
}

void GetCountryOptions(TDM_halvern& dm, std::u16string_view countryGuid,
                       HVCountryOptions& info) {
  Dataset& ds = dm.AdsSupport;
  ds.Close();
  ds.SetCommandText(queries::kCountryOptions);
  ds.SetParamText(0, countryGuid);
  ds.Open();
  if (ds.RecordCount() < 1) return;
  ds.First();
  const int64_t firstDay = ds.FieldAsInteger("CountryFirstDayInWeek");
  const std::u16string pattern = ds.FieldAsText("CountryWorkDayShifr");
  info.FirstDayInWeek = static_cast<int32_t>(firstDay);
  for (size_t k = 0; k < 7; ++k) info.WorkDays[k] = k < pattern.size() && pattern[k] == u'1';
}

void GetHolidaysInfo(TDM_halvern& dm, std::u16string_view countryKey,
                     HVHolidaysCounts& counts) {
  Dataset& ds = dm.AdsSupport;
  ds.Close();
  ds.SetCommandText(queries::kHolidaysOfCountryKey);
  ds.SetParamText(0, countryKey);
  counts.AllCount = CountRows(ds);
  ds.Close();
  int32_t* byType[] = {&counts.Type0Count, &counts.Type1Count, &counts.Type2Count,
                       &counts.Type3Count};
  const char16_t* types[] = {u"0", u"1", u"2", u"3"};
  ds.SetCommandText(queries::kHolidaysOfCountryKeyAndType);
  for (int t = 0; t < 4; ++t) {
    ds.Close();
    ds.SetParamText(0, countryKey);
    ds.SetParamText(1, types[t]);
    *byType[t] = CountRows(ds);
  }
}

void GetDescriptionLanguages(TDM_halvern& dm, HVStringList& langs) {
  Dataset& ds = dm.AdsSupport;
  ds.Close();
  ds.SetCommandText(queries::kDescriptionLanguages);
  ds.Open();
  Clear(langs);
  for (ds.First(); !ds.Eof(); ds.Next()) Add(langs, ds.FieldAsText("Lang"));
}

}  // namespace hv::store
