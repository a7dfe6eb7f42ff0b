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

bool IsCountryKey(const std::string& key);
bool IsLanguageCode(const std::string& code);

}  // namespace hvcal::db
