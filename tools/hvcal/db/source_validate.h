// The rules every source and every database must keep (docs/holiday-source.md,
// "What hvcal db build and hvcal db check reject").
#pragma once

#include <string>

#include "source_model.h"

namespace hvcal::db {

struct ValidateOptions {
  // An imported source names parents that live in other sources: they are checked when
  // the database is built.
  bool parentsInSource = true;
};

// Adds a problem for every broken rule, in the order the rows stand.
void ValidateSource(const Source& source, Problems& problems, ValidateOptions options = {});

// Country keys and language codes are short: a longer text is refused before it is read.
inline constexpr size_t kMaxKeyLength = 40;
inline constexpr size_t kMaxLanguageLength = 35;  // what a language tag needs at the most

bool IsCountryKey(const std::string& key);
// A market's key: an ISO 10383 MIC, four upper-case letters or digits ("XNYS").
bool IsMarketKey(const std::string& key);
bool IsLanguageCode(const std::string& code);

// Why `key` is no country key (empty when it is one); likewise for a language code.
std::string CountryKeyFault(const std::string& key);
std::string LanguageCodeFault(const std::string& code);

}  // namespace hvcal::db
