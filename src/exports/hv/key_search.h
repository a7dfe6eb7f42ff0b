// Finding a key the way a user types it: without regard to case, and with a hint naming
// the closest keys when there is none ("Germany" or "de" finds DE).
#pragma once

#include <string>
#include <vector>

#include "store/key_catalog.h"

namespace hv::exports {

// The key row whose key equals `typed` without regard to case; nullptr when none.
const store::KeyRow* FindKey(const std::vector<store::KeyRow>& keys, const std::string& typed);
// Up to three keys closest to `typed`: by name, then by spelling.
std::vector<const store::KeyRow*> ClosestKeys(const std::vector<store::KeyRow>& keys,
                                              const std::string& typed);

}  // namespace hv::exports
