// What every figure bench shares: the shipped database, the keys opened once for the
// program, and random inputs that never repeat one question over and over.
//
// The database is $HV_BENCH_DB, else the one the build made (HV_SHIPPED_DB). A bench's
// name is "operation|case|column": bench/run groups rows by the first two parts and puts
// the peers (hvcalendar, limit, QuantLib, ...) side by side as columns.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "hvcalendar/calendar.h"

namespace hvbench {

// A power of two, so that an index wraps with a mask; more inputs than a branch predictor
// or a last-answer cache could learn, few enough to stay in the second-level cache.
constexpr size_t kInputs = 1 << 14;
constexpr size_t kMask = kInputs - 1;

inline const char* DatabasePath() {
  const char* path = std::getenv("HV_BENCH_DB");
  return path && *path ? path : HV_SHIPPED_DB;
}

// A key of the shipped database, open for the program's life, with the days its data covers.
struct Key {
  std::string name;
  hv_calendar* cal = nullptr;
  hv_day first = 0, last = 0;  // first and last day of the covered years
};

inline hv_db* Database() {
  static hv_db* db = [] {
    hv_db* d = nullptr;
    if (hv_db_open(DatabasePath(), nullptr, 0, &d) != HV_OK) {
      std::fprintf(stderr, "bench: %s: %s\n", DatabasePath(), hv_last_error());
      std::exit(2);
    }
    return d;
  }();
  return db;
}

inline const Key& OpenKey(const std::string& name) {
  static std::map<std::string, Key> keys;
  auto it = keys.find(name);
  if (it != keys.end()) return it->second;
  Key k;
  k.name = name;
  hv_calendar_info info{};
  if (hv_calendar_open(Database(), name.c_str(), nullptr, &k.cal) != HV_OK ||
      hv_calendar_info_get(k.cal, &info) != HV_OK) {
    std::fprintf(stderr, "bench: key %s: %s\n", name.c_str(), hv_last_error());
    std::exit(2);
  }
  hv_day_from_ymd(info.first_year, 1, 1, &k.first);
  hv_day_from_ymd(info.last_year, 12, 31, &k.last);
  return keys.emplace(name, k).first->second;
}

// kInputs days of lo..hi: the whole range in a random order, again reshuffled while more
// are needed, so that neighbouring calls ask about unrelated days.
inline std::vector<hv_day> RandomDays(hv_day lo, hv_day hi, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<hv_day> range;
  for (hv_day d = lo; d <= hi && range.size() < kInputs; ++d) range.push_back(d);
  if (range.size() == kInputs && hi - lo + 1 > static_cast<hv_day>(kInputs)) {
    std::uniform_int_distribution<hv_day> any(lo, hi);
    for (auto& d : range) d = any(rng);  // a wide range: independent draws rarely repeat
  }
  std::vector<hv_day> days;
  while (days.size() < kInputs) {
    std::shuffle(range.begin(), range.end(), rng);
    days.insert(days.end(), range.begin(), range.end());
  }
  days.resize(kInputs);
  return days;
}

struct Period {
  hv_day first, last;
};

// Periods starting in lo..hi, of shortest..longest days beyond the first.
inline std::vector<Period> RandomPeriods(hv_day lo, hv_day hi, hv_day shortest, hv_day longest,
                                         unsigned seed) {
  const auto firsts = RandomDays(lo, hi, seed);
  std::mt19937 rng(seed + 1);
  std::uniform_int_distribution<hv_day> length(shortest, longest);
  std::vector<Period> periods(kInputs);
  for (size_t i = 0; i < kInputs; ++i) periods[i] = {firsts[i], firsts[i] + length(rng)};
  return periods;
}

struct Move {
  hv_day from;
  int64_t n;
};

// Moves from days of lo..hi by least..most working days (both of one sign).
inline std::vector<Move> RandomMoves(hv_day lo, hv_day hi, int64_t least, int64_t most,
                                     unsigned seed) {
  const auto froms = RandomDays(lo, hi, seed);
  std::mt19937 rng(seed + 1);
  std::uniform_int_distribution<int64_t> n(std::min(least, most), std::max(least, most));
  std::vector<Move> moves(kInputs);
  for (size_t i = 0; i < kInputs; ++i) moves[i] = {froms[i], n(rng)};
  return moves;
}

// Items per call, so that bench/run reads every figure as time per item.
inline void PerItem(benchmark::State& state, int64_t items_per_iteration = 1) {
  state.SetItemsProcessed(state.iterations() * items_per_iteration);
}

}  // namespace hvbench
