#include "store/key_catalog.h"

#include <algorithm>
#include <map>

#include "base/text.h"
#include "store/row_fields.h"

namespace hv::store {
namespace {

// Databases built before keys had names of their own lack HD_KeyNames.
void ReadKeyNames(Module& m, std::vector<KeyRow>& keys) {
  if (m.connection.Query("select name from sqlite_master where type='table' and name='HD_KeyNames'")
          ->rowCount == 0) {
    return;
  }
  const auto result = m.connection.Query(
      "select NameCountry, NameLang, NameText, NameOwn from HD_KeyNames order by rowid");
  for (size_t r = 0; r < result->rowCount; ++r) {
    const std::string key = TextOf(result->at(r, 0));
    auto it = std::lower_bound(keys.begin(), keys.end(), key,
                               [](const KeyRow& k, const std::string& want) { return k.key < want; });
    if (it == keys.end() || it->key != key) continue;  // a name of no key: nothing to find
    std::string text = TextOf(result->at(r, 2));
    const int64_t own = FieldValue(result->at(r, 3), "NameOwn").IntegerOrZero();
    if (own == 1 && it->ownLanguage.empty()) it->ownLanguage = TextOf(result->at(r, 1));
    if (!text.empty() && text != it->name &&
        std::find(it->otherNames.begin(), it->otherNames.end(), text) == it->otherNames.end()) {
      it->otherNames.push_back(std::move(text));
    }
  }
}

}  // namespace

std::vector<KeyRow> ReadKeys(Module& m) {
  auto hold = m.Lock();
  const auto result = m.connection.Query("select Sguid, CountryName, CounrtyRefGuid, "
                                         "CountryFirstDayInWeek, CountryWorkDayShifr from Country");
  std::vector<KeyRow> keys;
  for (size_t r = 0; r < result->rowCount; ++r) {
    KeyRow k;
    k.key = TextOf(result->at(r, 0));
    k.name = TextOf(result->at(r, 1));
    k.parent = TextOf(result->at(r, 2));
    if (k.parent == "root") k.parent.clear();
    k.firstDayOfWeek = static_cast<int32_t>(FieldValue(result->at(r, 3), "CountryFirstDayInWeek").IntegerOrZero());
    const std::string pattern = TextOf(result->at(r, 4));
    for (size_t i = 0; i < 7; ++i) k.week[i] = i < pattern.size() && pattern[i] == '1';
    if (!k.key.empty()) keys.push_back(std::move(k));
  }
  std::sort(keys.begin(), keys.end(), [](const KeyRow& a, const KeyRow& b) { return a.key < b.key; });
  ReadKeyNames(m, keys);
  return keys;
}

std::string ReadLayerBase(Module& m, const std::string& key) {
  auto hold = m.Lock();
  const auto tables = m.connection.Query(
      "select name from sqlite_master where type='table' and name='HD_Layers'");
  if (tables->rowCount == 0) return "";
  const auto result =
      m.connection.Query("select LayerBase from HD_Layers where LayerCountry=?", {key});
  return result->rowCount ? TextOf(result->at(0, 0)) : "";
}

std::vector<std::string> ReadLanguages(Module& m) {
  auto hold = m.Lock();
  const auto result = m.connection.Query("select Lang from HD_HolidaysNotes group by Lang");
  std::vector<std::string> langs;
  for (size_t r = 0; r < result->rowCount; ++r) {
    std::string lang = TextOf(result->at(r, 0));
    if (!lang.empty()) langs.push_back(std::move(lang));
  }
  std::sort(langs.begin(), langs.end());
  return langs;
}

std::string MainLanguageOf(Module& m, const core::KeyPool& rowKeys) {
  auto hold = m.Lock();
  std::map<std::string, int> count;
  // The first rows are the holidays, named in every language the country has: a few of
  // them tell, and a query per key of every transfer would take long.
  const size_t sample = std::min<size_t>(rowKeys.size(), 24);
  for (size_t i = 0; i < sample; ++i) {
    const auto result = m.connection.Query("select Lang from HD_HolidaysNotes where ref_other=?",
                                           {ToUtf8(rowKeys[static_cast<uint32_t>(i)])});
    for (size_t r = 0; r < result->rowCount; ++r) ++count[TextOf(result->at(r, 0))];
  }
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
