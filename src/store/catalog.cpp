#include "store/catalog.h"

#include "store/queries.h"

namespace hv::store {
namespace {

// Runs the query on the support dataset and reads each row's fields into the walk; a
// field that cannot be read ends the walk there. The dataset is closed after, when asked,
// still under the lock: another thread may be walking it next.
enum class Then { Close, KeepOpen };
template <class ReadRow>
ListWalk Walk(Module& m, const char* sql, std::optional<std::u16string_view> param, Then then,
              ReadRow readRow) {
  auto hold = m.Lock();
  Dataset& ds = m.support;
  ds.Close();
  ds.SetCommandText(sql);
  if (param) ds.SetParamText(0, *param);
  ds.Open();
  ListWalk walk;
  walk.opened = true;
  try {
    for (ds.First(); !ds.Eof(); ds.Next()) readRow(ds, walk);
  } catch (const Error& e) {
    walk.error = e;
  }
  if (then == Then::Close) ds.Close();
  return walk;
}

void NameAndKey(Dataset& ds, ListWalk& walk) {
  walk.adds.emplace_back(0, ds.Field("CountryName").AsText());
  walk.adds.emplace_back(1, ds.Field("Sguid").AsText());
}

}  // namespace

ListWalk ReadCountries(Module& m) {
  return Walk(m, queries::kTopCountries, std::nullopt, Then::Close, NameAndKey);
}

ListWalk ReadSubCountries(Module& m, std::u16string_view parentKey) {
  return Walk(m, queries::kSubCountries, parentKey, Then::Close, NameAndKey);
}

ListWalk ReadDescriptionLanguages(Module& m) {
  return Walk(m, queries::kDescriptionLanguages, std::nullopt, Then::KeepOpen,
              [](Dataset& ds, ListWalk& walk) {
    walk.adds.emplace_back(0, ds.FieldAsText("Lang"));
  });
}

std::optional<CountryOptions> ReadCountryOptions(Module& m, std::u16string_view key) {
  auto hold = m.Lock();
  Dataset& ds = m.support;
  ds.Close();
  ds.SetCommandText(queries::kCountryOptions);
  ds.SetParamText(0, key);
  ds.Open();
  if (ds.RecordCount() < 1) return std::nullopt;
  ds.First();
  const int64_t firstDay = ds.FieldAsInteger("CountryFirstDayInWeek");
  const std::u16string pattern = ds.FieldAsText("CountryWorkDayShifr");
  CountryOptions o{};
  o.firstDayInWeek = static_cast<int32_t>(firstDay);
  for (size_t k = 0; k < 7; ++k) o.workDays[k] = k < pattern.size() && pattern[k] == u'1';
  return o;
}

HolidayRowCounts ReadHolidayRowCounts(Module& m, std::u16string_view key) {
  auto hold = m.Lock();
  Dataset& ds = m.support;
  HolidayRowCounts out;
  try {
    ds.Close();
    ds.SetCommandText(queries::kHolidaysOfCountryKey);
    ds.SetParamText(0, key);
    ds.Open();
    out.counts[out.reached++] = ds.RecordCount();
    ds.Close();
    const char16_t* kinds[] = {u"0", u"1", u"2", u"3"};
    ds.SetCommandText(queries::kHolidaysOfCountryKeyAndType);
    for (const char16_t* kind : kinds) {
      ds.Close();
      ds.SetParamText(0, key);
      ds.SetParamText(1, kind);
      ds.Open();
      out.counts[out.reached++] = ds.RecordCount();
    }
  } catch (const Error& e) {
    out.error = e;
  }
  return out;
}

}  // namespace hv::store
