// Finding a calendar by what a person types: part of a key or of a country's or region's
// name, in any letter case and with or without accents ("bav", "deutsch", "россия",
// "Genf"). A name the database knows in any of its languages finds its key whole; the
// countries' names in every language of the database (from ICU) and the keys' own names
// are found by any part.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "hvcalendar/calendar.hpp"

namespace hvcal::serve {

struct KeyMatch {
  std::string key;
  std::string name;         // the key's name in the language asked where known, else its own
  std::string own_name;     // as the database writes it
  std::string parent;       // "" for a country
  std::string parent_name;  // the country's name in the language asked
  std::string matched;      // the name that matched, as written
};

class KeySearch {
 public:
  // At most `limit` keys that `text` finds: whole names and keys first, then names that
  // start with it, then names holding it; countries before their regions.
  std::vector<KeyMatch> Find(const hvcalendar::Database& db, const std::string& text,
                             const std::string& lang, size_t limit);

 private:
  // A country's names in the database's languages, folded for matching and as written.
  struct Name {
    std::string folded, text;
  };
  const std::vector<Name>& CountryNames(const std::string& code,
                                        const std::vector<std::string>& langs);

  std::mutex lock_;
  std::map<std::string, std::vector<Name>> countries_;
};

// `text` in lower case without accents or marks, for matching ("Ærø" -> "ærø",
// "Île-de-France" -> "ile-de-france", "Baden-Württemberg" -> "baden-wurttemberg").
std::string FoldForSearch(const std::string& text);

}  // namespace hvcal::serve
