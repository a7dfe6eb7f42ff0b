// A market's sessions through the C interface, on the shipped database: is-open at an
// instant, the session of a day, trading seconds between two instants, the sessions of a
// year, next open. Instants and days are drawn ahead of the timed loop.
//   bin/hv_bench_markets [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "hvcalendar/calendar.h"

namespace {

struct Market {
  hv_db* db = nullptr;
  hv_calendar* cal = nullptr;
  std::vector<hv_instant> instants;
  std::vector<hv_day> days;
  explicit Market(const char* key) {
    if (hv_db_open(HV_SHIPPED_DB, nullptr, 0, &db) != HV_OK ||
        hv_calendar_open(db, key, nullptr, &cal) != HV_OK) {
      throw std::runtime_error(hv_last_error());
    }
    hv_session s{};
    hv_session_get(cal, 20000, &s);  // compiles the sessions before timing
    // Instants of the covered years (Hong Kong's start in 2014).
    hv_calendar_info info{};
    hv_calendar_info_get(cal, &info);
    hv_day first = 0, last = 0;
    hv_day_from_ymd(info.first_year, 1, 2, &first);
    hv_day_from_ymd(info.last_year, 12, 30, &last);
    std::mt19937_64 random(7);
    const hv_instant lo = static_cast<hv_instant>(first) * 86400, hi = static_cast<hv_instant>(last) * 86400;
    std::uniform_int_distribution<hv_instant> t(lo, hi);
    for (int i = 0; i < 4096; ++i) {
      instants.push_back(t(random));
      days.push_back(static_cast<hv_day>(instants.back() / 86400));
    }
  }
  ~Market() {
    hv_calendar_close(cal);
    hv_db_close(db);
  }
};

Market& Of(const benchmark::State& state) {
  static Market nyse("XNYS"), hk("XHKG");
  return state.range(0) ? hk : nyse;
}

void IsOpen(benchmark::State& state) {
  Market& m = Of(state);
  size_t i = 0;
  int32_t open = 0;
  for (auto _ : state) {
    hv_is_open(m.cal, m.instants[i++ & 4095], &open);
    benchmark::DoNotOptimize(open);
  }
}
BENCHMARK(IsOpen)->Arg(0)->Arg(1);

void SessionOfADay(benchmark::State& state) {
  Market& m = Of(state);
  size_t i = 0;
  hv_session s{};
  for (auto _ : state) {
    hv_session_get(m.cal, m.days[i++ & 4095], &s);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(SessionOfADay)->Arg(0)->Arg(1);

void TradingSecondsBetween(benchmark::State& state) {
  Market& m = Of(state);
  size_t i = 0;
  int64_t seconds = 0;
  for (auto _ : state) {
    hv_trading_seconds(m.cal, m.instants[i & 4095], m.instants[(i + 1) & 4095], &seconds);
    ++i;
    benchmark::DoNotOptimize(seconds);
  }
}
BENCHMARK(TradingSecondsBetween)->Arg(0)->Arg(1);

void NextOpen(benchmark::State& state) {
  Market& m = Of(state);
  size_t i = 0;
  hv_instant out = 0;
  for (auto _ : state) {
    hv_next_open(m.cal, m.instants[i++ & 4095], &out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(NextOpen)->Arg(0)->Arg(1);

void SessionsOfAYear(benchmark::State& state) {
  Market& m = Of(state);
  std::vector<hv_session> out(366);
  size_t n = 0;
  hv_day first = 19723;  // 2024-01-01
  for (auto _ : state) {
    hv_sessions(m.cal, first, first + 365, out.data(), out.size(), &n);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(SessionsOfAYear)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
