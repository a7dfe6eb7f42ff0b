// RU of the shipped database, each operation through the exports (the compiled calendar)
// and, where it is cheap enough, through the row-by-row algorithms, in one process. Every
// call takes the next of 4096 random, distinct periods, so that no cached answer repeats.
//
//   build/bin/hv_bench_ru [--benchmark_filter=...] [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "abi/options.h"
#include "abi/result_records.h"
#include "exports/literal/calc_date.h"
#include "exports/literal/calc_two_days.h"
#include "exports/literal/day_list.h"
#include "exports/literal/next_work_day.h"
#include "fixture_db.h"
#include "hvcalendar/hvcalendar.h"
#include "store/module.h"

namespace {

constexpr size_t kInputs = 4096;  // a power of two

// Random distinct days of 2001..2029 (RU's data reaches into the 2030s).
std::vector<double> RandomDays() {
  std::mt19937 rng(4242);
  std::vector<double> all;
  const double first = hvtest::MakeDay(2001, 1, 1), last = hvtest::MakeDay(2029, 12, 31);
  for (double d = first; d <= last; ++d) all.push_back(d);
  std::shuffle(all.begin(), all.end(), rng);
  all.resize(kInputs);
  return all;
}

const std::vector<double>& Days() {
  static const std::vector<double> days = RandomDays();
  return days;
}

HVCalcOptions RuOptions(bool withNames) {
  HVCalcOptions o{};
  o.country = u"RU";
  o.CalcFirstDay = 1;
  o.CalcType = HV_CALC_CALENDAR;
  o.FirstDayOfWeek = 2;
  o.GetHolidaysInfo = withNames ? 1 : 0;
  o.HolidaysInfoLang = u"ru";
  return o;
}

const TWorkWeekMask kWeek{{1, 1, 1, 1, 1, 0, 0}};

// The module object on the shipped database for the program's life.
struct Session {
  Session() {
    SetDBFile(hvtest::U16(HV_SHIPPED_DB_DIR).c_str());
    createHVModul();
  }
  ~Session() { FreeHVModul(); }
};
Session& TheSession() {
  static Session session;
  return session;
}

// The row-by-row algorithms on the current module, as a build with the trace log runs them.
template <class Body>
auto Literal(Body body) {
  std::shared_ptr<hv::store::Module> m = hv::store::CurrentModule();
  auto hold = m->Lock();
  return body(*m);
}

void Warm(benchmark::State& state) {
  TheSession();
  HVRResultCalc r{};
  CalcTwoDays(RuOptions(true), kWeek, &r, Days()[0], Days()[0] + 365);
  HVFreeResultCalc(&r);
  if (HVLastError() != 0) state.SkipWithError(HVLastErrorMessage());
}

// ---- CalcTwoDays ----

void CalcTwoDaysOver(benchmark::State& state, double length, bool withNames) {
  Warm(state);
  const HVCalcOptions o = RuOptions(withNames);
  size_t i = 0;
  for (auto _ : state) {
    const double first = Days()[i++ & (kInputs - 1)];
    HVRResultCalc r{};
    CalcTwoDays(o, kWeek, &r, first, first + length);
    benchmark::DoNotOptimize(r.InPerWorkDays);
    HVFreeResultCalc(&r);
  }
}

void LiteralCalcTwoDaysOver(benchmark::State& state, double length, bool withNames) {
  Warm(state);
  const auto o = hv::abi::CalcOptions::FromHost(RuOptions(withNames));
  const auto week = hv::abi::WeekFromHost(kWeek);
  size_t i = 0;
  for (auto _ : state) {
    const double first = Days()[i++ & (kInputs - 1)];
    HVRResultCalc r{};
    Literal([&](hv::store::Module& m) {
      hv::literal::CalcTwoDays(m, o, week, r, first, first + length);
      return 0;
    });
    benchmark::DoNotOptimize(r.InPerWorkDays);
    HVFreeResultCalc(&r);
  }
}

void BM_CalcTwoDays_Year(benchmark::State& s) { CalcTwoDaysOver(s, 364, false); }
void BM_CalcTwoDays_TenYears(benchmark::State& s) { CalcTwoDaysOver(s, 3652, false); }
void BM_CalcTwoDays_YearWithInfo(benchmark::State& s) { CalcTwoDaysOver(s, 364, true); }
void BM_Literal_CalcTwoDays_Year(benchmark::State& s) { LiteralCalcTwoDaysOver(s, 364, false); }
void BM_Literal_CalcTwoDays_TenYears(benchmark::State& s) {
  LiteralCalcTwoDaysOver(s, 3652, false);
}
void BM_Literal_CalcTwoDays_YearWithInfo(benchmark::State& s) {
  LiteralCalcTwoDaysOver(s, 364, true);
}
BENCHMARK(BM_CalcTwoDays_Year);
BENCHMARK(BM_Literal_CalcTwoDays_Year);
BENCHMARK(BM_CalcTwoDays_TenYears);
BENCHMARK(BM_Literal_CalcTwoDays_TenYears);
BENCHMARK(BM_CalcTwoDays_YearWithInfo);
BENCHMARK(BM_Literal_CalcTwoDays_YearWithInfo);

// One thread against sixteen: compare items_per_second (real time).
void BM_CalcTwoDays_Year_Threads(benchmark::State& state) {
  if (state.thread_index() == 0) Warm(state);
  const HVCalcOptions o = RuOptions(false);
  size_t i = static_cast<size_t>(state.thread_index()) * 257;
  for (auto _ : state) {
    const double first = Days()[i++ & (kInputs - 1)];
    HVRResultCalc r{};
    CalcTwoDays(o, kWeek, &r, first, first + 364);
    benchmark::DoNotOptimize(r.InPerWorkDays);
    HVFreeResultCalc(&r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalcTwoDays_Year_Threads)->Threads(1)->Threads(16)->UseRealTime();

// ---- CalcTwoDays2 ----

void BM_CalcTwoDays2_Year(benchmark::State& state) {
  Warm(state);
  const HVCalcOptions o = RuOptions(false);
  size_t i = 0;
  for (auto _ : state) {
    const double first = Days()[i++ & (kInputs - 1)];
    HVRResultCalc2 r{};
    CalcTwoDays2(o, kWeek, &r, first, first + 364);
    benchmark::DoNotOptimize(r.WorkDaysCount);
    HVFreeResultCalc2(&r);
  }
}
void BM_Literal_CalcTwoDays2_Year(benchmark::State& state) {
  Warm(state);
  const auto o = hv::abi::CalcOptions::FromHost(RuOptions(false));
  const auto week = hv::abi::WeekFromHost(kWeek);
  size_t i = 0;
  for (auto _ : state) {
    const double first = Days()[i++ & (kInputs - 1)];
    HVRResultCalc2 r{};
    Literal([&](hv::store::Module& m) {
      hv::literal::CalcTwoDays2(m, o, week, r, first, first + 364);
      return 0;
    });
    benchmark::DoNotOptimize(r.WorkDaysCount);
    HVFreeResultCalc2(&r);
  }
}
BENCHMARK(BM_CalcTwoDays2_Year);
BENCHMARK(BM_Literal_CalcTwoDays2_Year);

// ---- CalcNextWorkDay ----

void BM_CalcNextWorkDay(benchmark::State& state) {
  Warm(state);
  const HVCalcOptions o = RuOptions(false);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CalcNextWorkDay(o, kWeek, Days()[i++ & (kInputs - 1)] + 0.5));
  }
}
void BM_Literal_CalcNextWorkDay(benchmark::State& state) {
  Warm(state);
  const auto o = hv::abi::CalcOptions::FromHost(RuOptions(false));
  const auto week = hv::abi::WeekFromHost(kWeek);
  size_t i = 0;
  for (auto _ : state) {
    const double from = Days()[i++ & (kInputs - 1)] + 0.5;
    benchmark::DoNotOptimize(Literal(
        [&](hv::store::Module& m) { return hv::literal::CalcNextWorkDay(m, o, week, from); }));
  }
}
BENCHMARK(BM_CalcNextWorkDay);
BENCHMARK(BM_Literal_CalcNextWorkDay);

// ---- CalcDate, working days ----

void CalcDateBy(benchmark::State& state, int32_t amount) {
  Warm(state);
  const HVCalcOptions o = RuOptions(false);
  size_t i = 0;
  for (auto _ : state) {
    const double start = Days()[i++ & (kInputs - 1)];
    benchmark::DoNotOptimize(CalcDate(o, kWeek, 0, 1, amount, &start));
  }
}
void LiteralCalcDateBy(benchmark::State& state, int32_t amount) {
  Warm(state);
  const auto o = hv::abi::CalcOptions::FromHost(RuOptions(false));
  const auto week = hv::abi::WeekFromHost(kWeek);
  size_t i = 0;
  for (auto _ : state) {
    const double start = Days()[i++ & (kInputs - 1)];
    benchmark::DoNotOptimize(Literal([&](hv::store::Module& m) {
      return hv::literal::CalcDate(m, o, week, false, 1, amount, start);
    }));
  }
}
void BM_CalcDate_20WorkDays(benchmark::State& s) { CalcDateBy(s, 20); }
void BM_CalcDate_250WorkDays(benchmark::State& s) { CalcDateBy(s, 250); }
void BM_Literal_CalcDate_20WorkDays(benchmark::State& s) { LiteralCalcDateBy(s, 20); }
void BM_Literal_CalcDate_250WorkDays(benchmark::State& s) { LiteralCalcDateBy(s, 250); }
BENCHMARK(BM_CalcDate_20WorkDays);
BENCHMARK(BM_Literal_CalcDate_20WorkDays);
BENCHMARK(BM_CalcDate_250WorkDays);
BENCHMARK(BM_Literal_CalcDate_250WorkDays);

// ---- A fresh module object and its first count (compiling RU) ----

void BM_CreateModuleAndFirstRuCount(benchmark::State& state) {
  TheSession();
  const HVCalcOptions o = RuOptions(false);
  size_t i = 0;
  for (auto _ : state) {
    FreeHVModul();
    createHVModul();
    const double first = Days()[i++ & (kInputs - 1)];
    HVRResultCalc r{};
    CalcTwoDays(o, kWeek, &r, first, first + 364);
    benchmark::DoNotOptimize(r.InPerWorkDays);
    HVFreeResultCalc(&r);
  }
}
BENCHMARK(BM_CreateModuleAndFirstRuCount)->Unit(benchmark::kMicrosecond);

}  // namespace
