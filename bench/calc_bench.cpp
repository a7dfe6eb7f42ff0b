// Period statistics through the C ABI.
#include <benchmark/benchmark.h>

#include "hvcalendar/hvcalendar.h"

static void BM_CalcTwoDays30360(benchmark::State& state) {
  HVCalcOptions o{};
  o.CalcType = HV_CALC_30360;
  o.CalcFirstDay = 1;
  TWorkWeekMask week{{1, 1, 1, 1, 1, 0, 0}};
  for (auto _ : state) {
    HVRResultCalc r{};
    CalcTwoDays(o, week, &r, 44197.0, 44561.0);
    benchmark::DoNotOptimize(r.InPerDays);
  }
}
BENCHMARK(BM_CalcTwoDays30360);
