// The catalog exports.
#include "hvcalendar/hvcalendar.h"
#include "interface/error_boundary.h"
#include "interface/text.h"
#include "store/catalog.h"

namespace {

HVStringList& CheckList(HVStringList* list, const char* what) {
  if (!list || !list->Clear || !list->Add) {
    hv::Fail(hv::ErrorKind::Argument, std::string(what) + ": NULL string list");
  }
  return *list;
}

template <class T>
T& CheckRecord(T* record, const char* what) {
  if (!record) hv::Fail(hv::ErrorKind::Argument, std::string(what) + ": NULL record");
  return *record;
}

}  // namespace

extern "C" {

HV_API void getCountres(HVStringList* Names, HVStringList* Guids) {
  hv::GuardedVoid([&] {
    HVStringList& names = CheckList(Names, "Names");
    HVStringList& guids = CheckList(Guids, "Guids");
    hv::store::GetCountries(hv::store::CurrentModule(), names, guids);
  });
}

HV_API void getCountresSubject(const char16_t* ParentGuid, HVStringList* Names,
                               HVStringList* Guids) {
  hv::GuardedVoid([&] {
    HVStringList& names = CheckList(Names, "Names");
    HVStringList& guids = CheckList(Guids, "Guids");
    hv::store::GetSubCountries(hv::store::CurrentModule(), hv::FromHost(ParentGuid), names,
                               guids);
  });
}

HV_API void getCountryOptions(const char16_t* CountryGuid, HVCountryOptions* CountryInfo) {
  hv::GuardedVoid([&] {
    HVCountryOptions& info = CheckRecord(CountryInfo, "CountryInfo");
    hv::store::GetCountryOptions(hv::store::CurrentModule(), hv::FromHost(CountryGuid), info);
  });
}

HV_API void getHolidaysINFO(const char16_t* CountryKey, HVHolidaysCounts* Counts) {
  hv::GuardedVoid([&] {
    HVHolidaysCounts& counts = CheckRecord(Counts, "Counts");
    hv::store::GetHolidaysInfo(hv::store::CurrentModule(), hv::FromHost(CountryKey), counts);
  });
}

HV_API void GetDiscriptionLang(HVStringList* Langs) {
  hv::GuardedVoid([&] {
    HVStringList& langs = CheckList(Langs, "Langs");
    hv::store::GetDescriptionLanguages(hv::store::CurrentModule(), langs);
  });
}

}
