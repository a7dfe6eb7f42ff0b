// The calendar-mode statistics and the day list through the C ABI, on a country-sized
// database.
#include <benchmark/benchmark.h>

#include "country_db.h"
#include "hvcalendar/hvcalendar.h"

namespace {

constexpr TWorkWeekMask kMonFri{{1, 1, 1, 1, 1, 0, 0}};

void EnsureSession() { static hvbench::CountrySession session; }

HVCalcOptions Calendar(bool info) {
  HVCalcOptions o{};
  o.country = u"BB";
  o.CalcFirstDay = 1;
  o.CalcType = HV_CALC_CALENDAR;
  o.FirstDayOfWeek = 2;
  o.GetHolidaysInfo = info;
  o.HolidaysInfoLang = u"en";
  return o;
}

// range(0): days of the period; range(1): descriptions.
void BM_CalcTwoDaysCalendar(benchmark::State& state) {
  EnsureSession();
  const HVCalcOptions o = Calendar(state.range(1) != 0);
  const double first = hvtest::MakeDay(2010, 1, 1);
  const double second = first + static_cast<double>(state.range(0) - 1);
  for (auto _ : state) {
    HVRResultCalc r{};
    CalcTwoDays(o, kMonFri, &r, first, second);
    benchmark::DoNotOptimize(r.InPerWorkDays);
    HVFreeResultCalc(&r);
  }
  if (HVLastError() != HV_OK) state.SkipWithError(HVLastErrorMessage());
}
BENCHMARK(BM_CalcTwoDaysCalendar)
    ->ArgNames({"days", "info"})
    ->Args({31, 0})->Args({365, 0})->Args({3652, 0})
    ->Args({31, 1})->Args({365, 1})->Args({3652, 1});

void BM_CalcTwoDays2(benchmark::State& state) {
  EnsureSession();
  const HVCalcOptions o = Calendar(false);
  const double first = hvtest::MakeDay(2010, 1, 1);
  const double second = first + static_cast<double>(state.range(0) - 1);
  for (auto _ : state) {
    HVRResultCalc2 r{};
    CalcTwoDays2(o, kMonFri, &r, first, second);
    benchmark::DoNotOptimize(r.WorkDaysCount);
    HVFreeResultCalc2(&r);
  }
  if (HVLastError() != HV_OK) state.SkipWithError(HVLastErrorMessage());
}
BENCHMARK(BM_CalcTwoDays2)->ArgName("days")->Arg(31)->Arg(365)->Arg(3652);

}  // namespace
