// The catalog exports. The rows are read first; the host's lists get them afterwards,
// with no lock held, so that a list may call back into the library.
#include "base/text.h"
#include "exports/calendar_access.h"
#include "exports/error_boundary.h"
#include "hvcalendar/hvcalendar.h"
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

void Add(HVStringList& list, const std::u16string& text) {
  if (text.size() > 0x7FFFFFFF) hv::Fail(hv::ErrorKind::Internal, "text too long for a string list");
  list.Add(list.self, text.c_str(), static_cast<int32_t>(text.size()));
}

// Clears the lists, hands them the walk's texts, then raises the error that ended it.
void Deliver(const hv::store::ListWalk& walk, HVStringList* const lists[2], int count) {
  for (int i = 0; i < count; ++i) lists[i]->Clear(lists[i]->self);
  for (const auto& [list, text] : walk.adds) Add(*lists[list], text);
  if (walk.error) throw *walk.error;
}

}  // namespace

extern "C" {

HV_API void HV_STDCALL getCountres(HVStringList* Names, HVStringList* Guids) {
  hv::GuardedVoid([&] {
    HVStringList* lists[2] = {&CheckList(Names, "Names"), &CheckList(Guids, "Guids")};
    Deliver(hv::store::ReadCountries(hv::exports::ModuleForCall()), lists, 2);
  });
}

HV_API void HV_STDCALL getCountresSubject(const char16_t* ParentGuid, HVStringList* Names,
                               HVStringList* Guids) {
  hv::GuardedVoid([&] {
    HVStringList* lists[2] = {&CheckList(Names, "Names"), &CheckList(Guids, "Guids")};
    Deliver(hv::store::ReadSubCountries(hv::exports::ModuleForCall(), hv::FromHost(ParentGuid)),
            lists, 2);
  });
}

HV_API void HV_STDCALL getCountryOptions(const char16_t* CountryGuid, HVCountryOptions* CountryInfo) {
  hv::GuardedVoid([&] {
    HVCountryOptions& info = CheckRecord(CountryInfo, "CountryInfo");
    const auto options =
        hv::store::ReadCountryOptions(hv::exports::ModuleForCall(), hv::FromHost(CountryGuid));
    if (!options) return;
    info.FirstDayInWeek = options->firstDayInWeek;
    for (int k = 0; k < 7; ++k) info.WorkDays[k] = options->workDays[k] ? 1 : 0;
  });
}

HV_API void HV_STDCALL getHolidaysINFO(const char16_t* CountryKey, HVHolidaysCounts* Counts) {
  hv::GuardedVoid([&] {
    HVHolidaysCounts& counts = CheckRecord(Counts, "Counts");
    const hv::store::HolidayRowCounts read =
        hv::store::ReadHolidayRowCounts(hv::exports::ModuleForCall(), hv::FromHost(CountryKey));
    int32_t* fields[] = {&counts.AllCount, &counts.Type0Count, &counts.Type1Count,
                         &counts.Type2Count, &counts.Type3Count};
    for (int i = 0; i < read.reached; ++i) *fields[i] = read.counts[i];
    if (read.error) throw *read.error;
  });
}

HV_API void HV_STDCALL GetDiscriptionLang(HVStringList* Langs) {
  hv::GuardedVoid([&] {
    HVStringList* lists[1] = {&CheckList(Langs, "Langs")};
    Deliver(hv::store::ReadDescriptionLanguages(hv::exports::ModuleForCall()), lists, 1);
  });
}

}
