#include "key_search.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace hvcal::serve {
namespace {

std::string Utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// ICU's name of a country code in a language; "" when it has none (it gives the code back).
std::string IcuCountryName(const std::string& code, const std::string& lang) {
  if (code.size() != 2) return "";
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale display = icu::Locale::forLanguageTag(lang.empty() ? "en" : lang, status);
  icu::UnicodeString name;
  icu::Locale("", code.c_str()).getDisplayCountry(U_SUCCESS(status) ? display : icu::Locale::getEnglish(), name);
  const std::string out = Utf8(name);
  return out == code ? "" : out;
}

bool IsCountry(const hvcalendar::KeyInfo& k) { return k.parent.empty(); }

}  // namespace

std::string FoldForSearch(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) return text;
  const icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(text), status);
  if (U_FAILURE(status)) return text;
  icu::UnicodeString kept;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    i += U16_LENGTH(c);
    if (u_charType(c) == U_NON_SPACING_MARK) continue;
    // Keys and names are typed with '-', '_' or ' ' alike ("nordrhein westfalen").
    kept.append(c == '-' || c == '_' ? UChar32(' ') : c);
  }
  kept.foldCase();
  return Utf8(kept);
}

const std::vector<KeySearch::Name>& KeySearch::CountryNames(const std::string& code,
                                                            const std::vector<std::string>& langs) {
  // Called under lock_: ICU's names do not change while the server runs.
  auto found = countries_.find(code);
  if (found != countries_.end()) return found->second;
  std::vector<Name> names;
  std::set<std::string> seen;
  for (const std::string& lang : langs) {
    const std::string name = IcuCountryName(code, lang);
    if (!name.empty() && seen.insert(name).second) names.push_back({FoldForSearch(name), name});
  }
  return countries_.emplace(code, std::move(names)).first->second;
}

std::vector<KeyMatch> KeySearch::Find(const hvcalendar::Database& db, const std::string& text,
                                      const std::string& lang, size_t limit) {
  const std::string want = FoldForSearch(text);
  if (want.find_first_not_of(' ') == std::string::npos) return {};

  std::vector<hvcalendar::KeyInfo> keys;
  try {
    keys = db.Keys();
  } catch (const hvcalendar::Error& e) {
    // A push loaded between counting the keys and reading them: ask again.
    if (e.status() != hvcalendar::Status::argument) throw;
    keys = db.Keys();
  }
  std::string whole;  // the key a name in any of the database's languages means
  try {
    whole = db.FindKey(text);
  } catch (const hvcalendar::Error&) {
  }
  std::vector<std::string> langs = db.Languages();
  langs.push_back("en");
  if (!lang.empty()) langs.push_back(lang);

  std::map<std::string, const hvcalendar::KeyInfo*> byKey;
  for (const hvcalendar::KeyInfo& k : keys) byKey.emplace(k.key, &k);
  auto nameIn = [&](const hvcalendar::KeyInfo& k) {
    const std::string icu = IsCountry(k) ? IcuCountryName(k.key, lang) : "";
    return icu.empty() ? k.name : icu;
  };

  // (rank, region, key): 0 the whole name or key, 1 a name's start, 2 a part of a name.
  using Ranked = std::tuple<int, bool, std::string, std::string>;
  std::vector<Ranked> ranked;
  std::lock_guard<std::mutex> guard(lock_);
  for (const hvcalendar::KeyInfo& k : keys) {
    if (k.parent == "market") continue;
    int best = 3;
    std::string matched;
    auto consider = [&](const std::string& folded, const std::string& written) {
      const size_t at = folded.find(want);
      if (at == std::string::npos) return;
      const int rank = folded == want ? 0 : at == 0 || folded[at - 1] == ' ' ? 1 : 2;
      if (rank < best) {
        best = rank;
        matched = written;
      }
    };
    if (k.key == whole) {
      best = 0;
      matched = text;
    }
    consider(FoldForSearch(k.key), k.key);
    consider(FoldForSearch(k.name), k.name);
    if (IsCountry(k)) {
      for (const Name& n : CountryNames(k.key, langs)) consider(n.folded, n.text);
    }
    if (best < 3) ranked.emplace_back(best, !IsCountry(k), k.key, matched);
  }
  std::sort(ranked.begin(), ranked.end());
  if (ranked.size() > limit) ranked.resize(limit);

  std::vector<KeyMatch> out;
  for (const auto& [rank, region, key, matched] : ranked) {
    const hvcalendar::KeyInfo& k = *byKey.at(key);
    KeyMatch m{k.key, nameIn(k), k.name, k.parent, "", matched};
    if (auto parent = byKey.find(k.parent); parent != byKey.end()) m.parent_name = nameIn(*parent->second);
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace hvcal::serve
