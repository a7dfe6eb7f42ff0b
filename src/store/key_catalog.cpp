#include "store/key_catalog.h"

#include <algorithm>
#include <map>

#include "base/text.h"
#include "store/row_fields.h"

namespace hv::store {
namespace {

constexpr const char* kKeysQuery =
    "select Sguid, CountryName, CounrtyRefGuid, CountryFirstDayInWeek, CountryWorkDayShifr "
    "from Country";
constexpr const char* kOneKeyQuery =
    "select Sguid, CountryName, CounrtyRefGuid, CountryFirstDayInWeek, CountryWorkDayShifr "
    "from Country where Sguid=?";
constexpr const char* kNamesQuery =
    "select NameCountry, NameLang, NameText, NameOwn from HD_KeyNames order by rowid";

// Row r of a query of the Country columns above.
KeyRow KeyRowOf(const ResultSet& result, size_t r) {
  KeyRow k;
  k.key = TextOf(result.at(r, 0));
  k.name = TextOf(result.at(r, 1));
  k.parent = TextOf(result.at(r, 2));
  if (k.parent == "root") k.parent.clear();
  k.firstDayOfWeek = static_cast<int32_t>(FieldValue(result.at(r, 3), "CountryFirstDayInWeek").IntegerOrZero());
  const std::string pattern = TextOf(result.at(r, 4));
  for (size_t i = 0; i < 7; ++i) k.week[i] = i < pattern.size() && pattern[i] == '1';
  return k;
}

// Databases built before keys had names of their own lack HD_KeyNames.
bool HasKeyNames(Module& m) {
  return m.connection.Query("select name from sqlite_master where type='table' and name='HD_KeyNames'")
             ->rowCount > 0;
}

void ReadKeyNames(Module& m, std::vector<KeyRow>& keys) {
  if (!HasKeyNames(m)) return;
  const auto result = m.connection.Query(kNamesQuery);
  for (size_t r = 0; r < result->rowCount; ++r) {
    const std::string key = TextOf(result->at(r, 0));
    auto it = std::lower_bound(keys.begin(), keys.end(), key,
                               [](const KeyRow& k, const std::string& want) { return k.key < want; });
    if (it == keys.end() || it->key != key) continue;  // a name of no key: nothing to find
    std::string text = TextOf(result->at(r, 2));
    // A main-language mark that is no number fails the list, as it always has.
    static_cast<void>(FieldValue(result->at(r, 3), "NameOwn").IntegerOrZero());
    if (!text.empty() && text != it->name &&
        std::find(it->otherNames.begin(), it->otherNames.end(), text) == it->otherNames.end()) {
      it->otherNames.push_back(std::move(text));
    }
  }
}

}  // namespace

std::vector<KeyRow> ReadKeys(Module& m) {
  auto hold = m.Lock();
  const auto result = m.connection.Query(kKeysQuery);
  std::vector<KeyRow> keys;
  for (size_t r = 0; r < result->rowCount; ++r) {
    KeyRow k = KeyRowOf(*result, r);
    if (!k.key.empty()) keys.push_back(std::move(k));
  }
  // Stable: of a key written twice, the first row is the one found, as ReadOneKey would.
  std::stable_sort(keys.begin(), keys.end(), [](const KeyRow& a, const KeyRow& b) { return a.key < b.key; });
  ReadKeyNames(m, keys);
  return keys;
}

std::optional<KeyRow> ReadOneKey(Module& m, const std::string& key) {
  if (key.empty()) return std::nullopt;
  auto hold = m.Lock();
  const auto result = m.connection.Query(kOneKeyQuery, {key});
  if (result->rowCount != 1) return std::nullopt;
  KeyRow k = KeyRowOf(*result, 0);
  // A column declared to compare otherwise (NOCASE) may find a key spelled differently.
  if (k.key != key) return std::nullopt;
  return k;
}

bool KeysReadLater(Module& m) {
  auto hold = m.Lock();
  Connection& c = m.connection;
  c.Prepare(kKeysQuery);
  // The numbers ReadKeys converts: a text or a fraction might fail it.
  if (c.Query("select 1 from Country where typeof(CountryFirstDayInWeek) not in "
              "('integer', 'null') limit 1")->rowCount > 0) {
    return false;
  }
  if (HasKeyNames(m)) {
    c.Prepare(kNamesQuery);
    if (c.Query("select 1 from HD_KeyNames where typeof(NameOwn) not in ('integer', 'null') "
                "limit 1")->rowCount > 0) {
      return false;
    }
  }
  return true;
}

std::string ReadOwnLanguage(Module& m, const std::string& key) {
  auto hold = m.Lock();
  if (!HasKeyNames(m)) return "";
  // The table has no index: read once per calendar, when its names are first asked for.
  // The first main-language row with a language.
  const auto result = m.connection.Query(
      "select NameCountry, NameLang, NameOwn from HD_KeyNames where NameCountry=? order by rowid",
      {key});
  for (size_t r = 0; r < result->rowCount; ++r) {
    if (TextOf(result->at(r, 0)) != key) continue;  // a column that compares otherwise
    std::string lang = TextOf(result->at(r, 1));
    if (FieldValue(result->at(r, 2), "NameOwn").IntegerOrZero() == 1 && !lang.empty()) return lang;
  }
  return "";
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
