// The keys of a database with their names, parents and weeks, and its languages: what the
// hv_* interface lists and resolves keys against.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/module.h"

namespace hv::store {

struct KeyRow {
  std::string key, name, parent;  // UTF-8; parent "" for a country
  std::vector<std::string> otherNames;  // HD_KeyNames: in its languages and English
  int32_t firstDayOfWeek = 1;
  uint8_t week[7] = {1, 1, 1, 1, 1, 0, 0};
};

// Every key of the Country table, sorted by key (a key written twice in the table's order),
// with its names of HD_KeyNames where the database has that table. HV_ERR_STORE when it
// cannot be read.
std::vector<KeyRow> ReadKeys(Module& m);
// The row of `key` (spelled exactly) read alone through the table's index, without its
// otherNames: what opening a calendar needs, without reading every key.
// None when the table holds no row of it, or more than one: then the caller looks in the
// whole list, which decides among them.
std::optional<KeyRow> ReadOneKey(Module& m, const std::string& key);
// Whether ReadKeys can be put off until a list is asked for: its queries prepare, and no
// row holds a value that would fail it (such a database is read whole at once, so that
// opening it fails as it always did).
bool KeysReadLater(Module& m);
// HD_KeyNames' main own language of a key, "" when none.
std::string ReadOwnLanguage(Module& m, const std::string& key);
// The base key a layer key names (HD_Layers), "" for a key that is no layer or a database
// without the table.
std::string ReadLayerBase(Module& m, const std::string& key);
// The description languages, sorted.
std::vector<std::string> ReadLanguages(Module& m);
// The language most of the rows' descriptions are in other than English ("" when none),
// judged by the first rows.
std::string MainLanguageOf(Module& m, const core::KeyPool& rowKeys);

}  // namespace hv::store
