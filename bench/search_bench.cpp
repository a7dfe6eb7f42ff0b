// The working-day searches through the C ABI, on a country-sized database, from random
// start days of its thirty years.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "country_db.h"
#include "hvcalendar/hvcalendar.h"

namespace {

constexpr TWorkWeekMask kMonFri{{1, 1, 1, 1, 1, 0, 0}};

struct Session {
  hvbench::CountrySession database;
  Session() {
    std::mt19937 rng(7);
    const int first = static_cast<int>(hvtest::MakeDay(2000, 1, 1));
    const int last = static_cast<int>(hvtest::MakeDay(2028, 12, 31));
    std::uniform_int_distribution<int> day(first, last);
    for (int i = 0; i < 8192; ++i) starts.push_back(day(rng) + 0.375);  // 09:00
  }
  std::vector<double> starts;
};

Session& GetSession() {
  static Session session;
  return session;
}

HVCalcOptions Calendar() {
  HVCalcOptions o{};
  o.country = u"BB";
  o.CalcFirstDay = 0;
  o.CalcType = HV_CALC_CALENDAR;
  o.FirstDayOfWeek = 2;
  return o;
}

void BM_CalcNextWorkDay(benchmark::State& state) {
  const std::vector<double>& starts = GetSession().starts;
  const HVCalcOptions o = Calendar();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CalcNextWorkDay(o, kMonFri, starts[i++ % starts.size()]));
  }
  if (HVLastError() != HV_OK) state.SkipWithError(HVLastErrorMessage());
}
BENCHMARK(BM_CalcNextWorkDay);

// The same with a fresh module object every 1024 calls, so that the connection has kept
// no query result: the cost of days never asked before.
void BM_CalcNextWorkDayFresh(benchmark::State& state) {
  const std::vector<double>& starts = GetSession().starts;
  const HVCalcOptions o = Calendar();
  size_t i = 0;
  for (auto _ : state) {
    if (i % 1024 == 0) {
      state.PauseTiming();
      FreeHVModul();
      createHVModul();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(CalcNextWorkDay(o, kMonFri, starts[i++ % starts.size()]));
  }
  if (HVLastError() != HV_OK) state.SkipWithError(HVLastErrorMessage());
}
BENCHMARK(BM_CalcNextWorkDayFresh);

// range(0): working days to move forward.
void BM_CalcDateWorkDays(benchmark::State& state) {
  const std::vector<double>& starts = GetSession().starts;
  const HVCalcOptions o = Calendar();
  const auto amount = static_cast<int32_t>(state.range(0));
  size_t i = 0;
  for (auto _ : state) {
    const double start = starts[i++ % starts.size()];
    benchmark::DoNotOptimize(CalcDate(o, kMonFri, 0, HV_UNIT_WORKDAYS, amount, &start));
  }
  if (HVLastError() != HV_OK) state.SkipWithError(HVLastErrorMessage());
}
BENCHMARK(BM_CalcDateWorkDays)->ArgName("workdays")->Arg(1)->Arg(20)->Arg(250)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
