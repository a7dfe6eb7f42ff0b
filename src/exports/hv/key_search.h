// Finding a key the way a user types it: without regard to case, by a country's or region's
// name too ("Germany", "north rhine-westphalia"), and with a hint naming the closest keys
// when there is none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/key_catalog.h"

namespace hv::exports {

// A typed word as names are compared: ASCII letters lower-cased, '-' and ' ' made '_'.
std::string Folded(std::string_view typed);

// A typed key as a database writes keys: ASCII letters in capitals.
std::string InCapitals(std::string_view typed);

// The key row whose key equals `typed` without regard to the case of ASCII letters; nullptr
// when none. `keys` sorted by key, as a database lists them.
const store::KeyRow* FindKey(const std::vector<store::KeyRow>& keys, const std::string& typed);

// The rows `typed` means: a key in any case, else the key or name that equals it when both
// are Folded. One row, or none, or several when a name belongs to more than one key.
std::vector<const store::KeyRow*> KeysMeant(const std::vector<store::KeyRow>& keys,
                                            const std::string& typed);

// Up to three keys closest to `typed`: by name, then by spelling.
std::vector<const store::KeyRow*> ClosestKeys(const std::vector<store::KeyRow>& keys,
                                              const std::string& typed);

// Fails with HV_E_NOT_FOUND: "unknown key 'xx': did you mean DE (Germany)?".
[[noreturn]] void FailUnknownKey(const std::vector<store::KeyRow>& keys, const std::string& typed);

}  // namespace hv::exports
