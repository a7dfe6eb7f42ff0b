#include "store/market_rows.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "core/serial_date.h"
#include "store/row_fields.h"

namespace hv::store {
namespace {

bool HasMarketTables(Connection& c) {
  return c.Query("select count(*) from sqlite_master where type='table' and name in "
                 "('HD_Markets','HD_Sessions','HD_SessionDays','HD_TzOffsets')")
             ->at(0, 0) == FieldValue::Storage{int64_t{4}};
}

[[noreturn]] void FailMarket(std::string_view key, const char* table, const char* column) {
  Fail(ErrorKind::Convert, std::string("a row of ") + table + " of " + std::string(key) +
                               " holds no whole number in " + column);
}

int64_t Whole(const FieldValue::Storage& v, std::string_view key, const char* table,
              const char* column) {
  if (auto* i = std::get_if<int64_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v); d && std::trunc(*d) == *d && std::fabs(*d) < 9e15) {
    return static_cast<int64_t>(*d);
  }
  FailMarket(key, table, column);
}

// A stored day (TDateTime) as days since 1970; 0 stands for no bound.
int32_t DayOf(const FieldValue::Storage& v, int32_t unbounded) {
  const double d = NumberOf(v);
  if (!(d > 0) || !std::isfinite(d)) return unbounded;
  return static_cast<int32_t>(core::SysDaysOf(core::DayNumber(d)).time_since_epoch().count());
}

int32_t Minutes(const FieldValue::Storage& v, std::string_view key, const char* column) {
  const int64_t m = Whole(v, key, "HD_Sessions", column);
  if (m < -1440 || m > 1440) FailMarket(key, "HD_Sessions", column);
  return static_cast<int32_t>(m);
}

constexpr const char* kMarketsQuery =
    "select k.MarketKey, c.CountryName, k.MarketCountry, k.MarketTimeZone from HD_Markets k "
    "left join Country c on c.Sguid = k.MarketKey";

bool HasTzVersion(Connection& c) {
  return c.Query("select count(*) from sqlite_master where type='table' and name='HD_TzVersion'")
             ->at(0, 0) == FieldValue::Storage{int64_t{1}};
}

constexpr const char* kTzVersionQuery = "select TzVersion from HD_TzVersion";

}  // namespace

std::vector<MarketInfo> ReadMarkets(Module& m) {
  auto hold = m.Lock();
  std::vector<MarketInfo> out;
  if (!HasMarketTables(m.connection)) return out;
  const auto result = m.connection.Query(kMarketsQuery);
  for (size_t r = 0; r < result->rowCount; ++r) {
    MarketInfo info{TextOf(result->at(r, 0)), TextOf(result->at(r, 1)), TextOf(result->at(r, 2)),
                    TextOf(result->at(r, 3))};
    if (!info.key.empty()) out.push_back(std::move(info));
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return out;
}

std::string ReadTzVersion(Module& m) {
  auto hold = m.Lock();
  if (!HasTzVersion(m.connection)) return {};
  const auto result = m.connection.Query(kTzVersionQuery);
  return result->rowCount ? TextOf(result->at(0, 0)) : std::string();
}

void PrepareMarketList(Module& m) {
  auto hold = m.Lock();
  if (HasMarketTables(m.connection)) m.connection.Prepare(kMarketsQuery);
  if (HasTzVersion(m.connection)) m.connection.Prepare(kTzVersionQuery);
}

std::optional<core::MarketRows> ReadMarketRows(Module& m, std::string_view key) {
  auto hold = m.Lock();
  Connection& c = m.connection;
  if (!HasMarketTables(c)) return std::nullopt;
  const std::string k(key);
  if (c.Query("select 1 from HD_Markets where MarketKey=?", {k})->rowCount == 0) return std::nullopt;
  core::MarketRows rows;
  auto hours = c.Query("select SessionFrom, SessionTo, SessionWeekdays, SessionOpen, SessionClose, "
                       "SessionBreakStart, SessionBreakEnd from HD_Sessions where SessionMarket=?",
                       {k});
  for (size_t r = 0; r < hours->rowCount; ++r) {
    core::MarketHours h;
    h.fromDay = DayOf(hours->at(r, 0), INT32_MIN);
    h.toDay = DayOf(hours->at(r, 1), INT32_MAX);
    for (char w : TextOf(hours->at(r, 2))) {
      if (w >= '1' && w <= '7') h.weekdays |= static_cast<uint8_t>(1u << (w - '1'));
    }
    h.open = Minutes(hours->at(r, 3), key, "SessionOpen");
    h.close = Minutes(hours->at(r, 4), key, "SessionClose");
    h.breakStart = Minutes(hours->at(r, 5), key, "SessionBreakStart");
    h.breakEnd = Minutes(hours->at(r, 6), key, "SessionBreakEnd");
    if (h.close <= h.open) FailMarket(key, "HD_Sessions", "SessionClose (after the open)");
    rows.hours.push_back(h);
  }
  auto days = c.Query("select DayDate, DayKind, DayMinutes from HD_SessionDays where DayMarket=? "
                      "order by DayDate", {k});
  for (size_t r = 0; r < days->rowCount; ++r) {
    core::MarketDayHours d;
    d.day = DayOf(days->at(r, 0), 0);
    d.lateOpen = TextOf(days->at(r, 1)) == "late-open";
    const int64_t minutes = Whole(days->at(r, 2), key, "HD_SessionDays", "DayMinutes");
    if (minutes < 0 || minutes > 1440) FailMarket(key, "HD_SessionDays", "DayMinutes");
    d.minutes = static_cast<int32_t>(minutes);
    rows.days.push_back(d);
  }
  auto offsets = c.Query("select TzFrom, TzOffset from HD_TzOffsets where TzMarket=? order by TzFrom",
                         {k});
  for (size_t r = 0; r < offsets->rowCount; ++r) {
    const int64_t offset = Whole(offsets->at(r, 1), key, "HD_TzOffsets", "TzOffset");
    if (offset < -86400 || offset > 86400) FailMarket(key, "HD_TzOffsets", "TzOffset");
    rows.offsets.push_back({Whole(offsets->at(r, 0), key, "HD_TzOffsets", "TzFrom"),
                            static_cast<int32_t>(offset)});
  }
  return rows;
}

}  // namespace hv::store
