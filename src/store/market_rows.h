// The markets of a database (HD_Markets, with their names from Country) and one market's
// hours, days with other hours and UTC offsets. A database without the tables has no
// markets.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/market_sessions.h"
#include "store/module.h"

namespace hv::store {

struct MarketInfo {
  std::string key, name, country, timeZone;  // UTF-8
};

// Every market, sorted by key.
std::vector<MarketInfo> ReadMarkets(Module& m);
// The tz database version the offsets were read from; "" when the database has none.
std::string ReadTzVersion(Module& m);
// Prepares the queries of ReadMarkets and ReadTzVersion: a database they cannot read fails
// where it opens, though its markets are read only when first asked for.
void PrepareMarketList(Module& m);
// None when `key` is no market. HV_ERR_CONVERT for a row that holds what its column
// cannot mean.
std::optional<core::MarketRows> ReadMarketRows(Module& m, std::string_view key);

}  // namespace hv::store
