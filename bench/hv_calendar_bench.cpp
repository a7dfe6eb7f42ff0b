// The hv_* questions on RU of the shipped database, each call on another random input:
// one day, one-year and random periods, moves by working days, and the batch forms.
//   bin/hv_bench_calendar --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "hvcalendar/calendar.h"

namespace {

constexpr size_t kInputs = 1 << 16;  // a power of two: the index wraps with a mask
constexpr size_t kBatch = 20000;

struct Ru {
  hv_db* db = nullptr;
  hv_calendar* cal = nullptr;
  hv_day first = 0, last = 0;  // the days the data covers
  Ru() {
    const char* path = std::getenv("HV_BENCH_DB");
    if (hv_db_open(path ? path : HV_SHIPPED_DB, nullptr, 0, &db) != HV_OK ||
        hv_calendar_open(db, "RU", nullptr, &cal) != HV_OK) {
      return;
    }
    hv_calendar_info info{};
    hv_calendar_info_get(cal, &info);
    hv_day_from_ymd(info.first_year, 1, 1, &first);
    hv_day_from_ymd(info.last_year, 12, 31, &last);
  }
  ~Ru() {
    hv_calendar_close(cal);
    hv_db_close(db);
  }
};

const Ru& Calendar() {
  static Ru ru;
  return ru;
}

bool Ready(benchmark::State& state) {
  if (Calendar().cal) return true;
  state.SkipWithError(hv_last_error());
  return false;
}

// Random days in the covered years, the last `room` days left out.
std::vector<hv_day> RandomDays(size_t n, hv_day room, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<hv_day> day(Calendar().first, Calendar().last - room);
  std::vector<hv_day> days(n);
  for (auto& d : days) d = day(rng);
  return days;
}

std::vector<hv_day> RandomLengths(size_t n, hv_day longest, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<hv_day> length(0, longest);
  std::vector<hv_day> lengths(n);
  for (auto& l : lengths) l = length(rng);
  return lengths;
}

void BM_HvIsWorkingDay(benchmark::State& state) {
  if (!Ready(state)) return;
  const auto days = RandomDays(kInputs, 0, 1);
  size_t i = 0;
  int32_t working = 0;
  for (auto _ : state) {
    hv_is_working_day(Calendar().cal, days[i++ & (kInputs - 1)], &working);
    benchmark::DoNotOptimize(working);
  }
}
BENCHMARK(BM_HvIsWorkingDay);

// range(0): 0 for one-year periods, else the longest of random lengths.
void BM_HvCount(benchmark::State& state) {
  if (!Ready(state)) return;
  const hv_day longest = static_cast<hv_day>(state.range(0));
  const auto firsts = RandomDays(kInputs, longest ? longest : 365, 2);
  const auto lengths = longest ? RandomLengths(kInputs, longest, 3) : std::vector<hv_day>();
  size_t i = 0;
  hv_counts counts{};
  for (auto _ : state) {
    const size_t k = i++ & (kInputs - 1);
    const hv_day first = firsts[k];
    const hv_day last = longest ? first + lengths[k] : first + 364;
    hv_count(Calendar().cal, first, last, &counts);
    benchmark::DoNotOptimize(counts);
  }
}
BENCHMARK(BM_HvCount)->ArgName("longest")->Arg(0)->Arg(3650);

void BM_HvAddWorkingDays(benchmark::State& state) {
  if (!Ready(state)) return;
  const int64_t n = state.range(0);
  const auto days = RandomDays(kInputs, 60, 4);
  size_t i = 0;
  hv_day out = 0;
  for (auto _ : state) {
    hv_add_working_days(Calendar().cal, days[i++ & (kInputs - 1)] + 30, n, &out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_HvAddWorkingDays)->ArgName("n")->Arg(20)->Arg(-20);

// The time per period shows as the counter per_period.
void PerPeriod(benchmark::State& state) {
  state.counters["per_period"] = benchmark::Counter(
      static_cast<double>(kBatch), benchmark::Counter::kIsIterationInvariantRate |
                                       benchmark::Counter::kInvert);
}

void BM_HvCountMany(benchmark::State& state) {
  if (!Ready(state)) return;
  const auto firsts = RandomDays(kBatch, 3650, 5);
  const auto lengths = RandomLengths(kBatch, 3650, 6);
  std::vector<hv_day> lasts(kBatch);
  for (size_t k = 0; k < kBatch; ++k) lasts[k] = firsts[k] + lengths[k];
  std::vector<int64_t> working(kBatch);
  for (auto _ : state) {
    hv_count_many(Calendar().cal, firsts.data(), lasts.data(), kBatch, working.data());
    benchmark::DoNotOptimize(working.data());
  }
  PerPeriod(state);
}
BENCHMARK(BM_HvCountMany);

void BM_HvAddMany(benchmark::State& state) {
  if (!Ready(state)) return;
  const auto from = RandomDays(kBatch, 60, 7);
  std::vector<hv_day> starts(kBatch);
  std::vector<int64_t> offsets(kBatch);
  std::mt19937 rng(8);
  std::uniform_int_distribution<int64_t> offset(-20, 20);
  for (size_t k = 0; k < kBatch; ++k) {
    starts[k] = from[k] + 30;
    offsets[k] = offset(rng);
  }
  std::vector<hv_day> out(kBatch);
  for (auto _ : state) {
    hv_add_many(Calendar().cal, starts.data(), offsets.data(), kBatch,
                static_cast<hv_convention>(state.range(0)), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  PerPeriod(state);
}
BENCHMARK(BM_HvAddMany)->ArgName("roll")->Arg(HV_UNADJUSTED)->Arg(HV_FOLLOWING);

}  // namespace
