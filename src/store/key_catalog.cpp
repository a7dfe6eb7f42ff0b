#include "store/key_catalog.h"

#include <algorithm>
#include <map>

#include "base/text.h"
#include "store/queries.h"

namespace hv::store {

std::vector<KeyRow> ReadKeys(Module& m) {
  auto hold = m.Lock();
  Dataset& ds = m.support;
  ds.Close();
  ds.SetCommandText("select Sguid, CountryName, CounrtyRefGuid, CountryFirstDayInWeek, "
                    "CountryWorkDayShifr from Country");
  ds.Open();
  std::vector<KeyRow> keys;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    KeyRow k;
    k.key = ToUtf8(ds.FieldAsText("Sguid"));
    k.name = ToUtf8(ds.FieldAsText("CountryName"));
    k.parent = ToUtf8(ds.FieldAsText("CounrtyRefGuid"));
    if (k.parent == "root") k.parent.clear();
    k.firstDayOfWeek = static_cast<int32_t>(ds.FieldAsInteger("CountryFirstDayInWeek"));
    const std::u16string pattern = ds.FieldAsText("CountryWorkDayShifr");
    for (size_t i = 0; i < 7; ++i) k.week[i] = i < pattern.size() && pattern[i] == u'1';
    if (!k.key.empty()) keys.push_back(std::move(k));
  }
  ds.Close();
  std::sort(keys.begin(), keys.end(), [](const KeyRow& a, const KeyRow& b) { return a.key < b.key; });
  return keys;
}

std::vector<std::string> ReadLanguages(Module& m) {
  auto hold = m.Lock();
  Dataset& ds = m.support;
  ds.Close();
  ds.SetCommandText(queries::kDescriptionLanguages);
  ds.Open();
  std::vector<std::string> langs;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    std::string lang = ToUtf8(ds.FieldAsText("Lang"));
    if (!lang.empty()) langs.push_back(std::move(lang));
  }
  ds.Close();
  std::sort(langs.begin(), langs.end());
  return langs;
}

std::string MainLanguageOf(Module& m, const core::KeyPool& rowKeys) {
  auto hold = m.Lock();
  Dataset& ds = m.support;
  ds.Close();
  ds.SetCommandText("select Lang from HD_HolidaysNotes where ref_other=:par0");
  std::map<std::string, int> count;
  // The first rows are the holidays, named in every language the country has: a few of
  // them tell, and a query per key of every transfer would take long.
  const size_t sample = std::min<size_t>(rowKeys.size(), 24);
  for (size_t i = 0; i < sample; ++i) {
    const std::u16string_view key = rowKeys[static_cast<uint32_t>(i)];
    ds.Close();
    ds.SetParamText(0, key);
    ds.Open();
    for (ds.First(); !ds.Eof(); ds.Next()) ++count[ToUtf8(ds.FieldAsText("Lang"))];
  }
  ds.Close();
  std::string best;
  int most = 0;
  for (const auto& [lang, n] : count) {
    if (lang != "en" && n > most) {
      best = lang;
      most = n;
    }
  }
  return best;
}

}  // namespace hv::store
