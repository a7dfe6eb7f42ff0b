// The keys of a database with their names, parents and weeks, and its languages: what the
// hv_* interface lists and resolves keys against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/module.h"

namespace hv::store {

struct KeyRow {
  std::string key, name, parent;  // UTF-8; parent "" for a country
  std::vector<std::string> otherNames;  // HD_KeyNames: in its languages and English
  std::string ownLanguage;              // HD_KeyNames' main own language, "" when none
  int32_t firstDayOfWeek = 1;
  uint8_t week[7] = {1, 1, 1, 1, 1, 0, 0};
};

// Every key of the Country table, sorted by key, with its names of HD_KeyNames where the
// database has that table. HV_ERR_STORE when it cannot be read.
std::vector<KeyRow> ReadKeys(Module& m);
// The base key a layer key names (HD_Layers), "" for a key that is no layer or a database
// without the table.
std::string ReadLayerBase(Module& m, const std::string& key);
// The description languages, sorted.
std::vector<std::string> ReadLanguages(Module& m);
// The language most of the rows' descriptions are in other than English ("" when none),
// judged by the first rows.
std::string MainLanguageOf(Module& m, const core::KeyPool& rowKeys);

}  // namespace hv::store
