// The compatibility exports on RU and DE of the shipped database, every call on the next
// of kInputs random days of the data, and the first count of a fresh module object.
//   bin/hv_bench_exports --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "bench_data.h"
#include "hvcalendar/hvcalendar.h"

namespace hvbench {
namespace {

constexpr double kDelphiEpoch = 25569.0;  // TDateTime of 1970-01-01
constexpr TWorkWeekMask kMonFri{{1, 1, 1, 1, 1, 0, 0}};
using Body = std::function<void(benchmark::State&)>;

void Add(const std::string& op, const std::string& what, Body body) {
  benchmark::RegisterBenchmark((op + "|" + what + "|hvcalendar").c_str(),
                               [body](benchmark::State& state) {
                                 body(state);
                                 if (HVLastError() != 0) state.SkipWithError(HVLastErrorMessage());
                                 PerItem(state);
                               });
}

// The exports take the database's directory, in UTF-16.
std::u16string DatabaseDir() {
  std::string path = DatabasePath();
  path = path.substr(0, path.find_last_of('/') + 1);
  std::u16string dir;
  for (unsigned char c : path) {
    if (c >= 0x80) {
      std::fprintf(stderr, "bench: give the database an ASCII path: %s\n", path.c_str());
      std::exit(2);
    }
    dir.push_back(c);
  }
  return dir;
}

struct Options {
  std::u16string key;
  HVCalcOptions o{};
  Options(const std::string& name, bool info) : key(name.begin(), name.end()) {
    o.country = key.c_str();
    o.CalcFirstDay = 1;
    o.CalcType = HV_CALC_CALENDAR;
    o.FirstDayOfWeek = 2;
    o.GetHolidaysInfo = info ? 1 : 0;
    o.HolidaysInfoLang = u"en";
  }
};

using Days = std::shared_ptr<const std::vector<double>>;

// Random days of the key's data, a year and more before its end, as TDateTime.
Days DataDays(const std::string& key, unsigned seed) {
  const Key& k = OpenKey(key);
  auto days = std::make_shared<std::vector<double>>();
  for (hv_day d : RandomDays(k.first, k.last - 400, seed)) days->push_back(d + kDelphiEpoch);
  return days;
}

void KeyRows(const std::string& key, unsigned seed) {
  const Days days = DataDays(key, seed);
  for (int info : {0, 1}) {
    auto o = std::make_shared<Options>(key, info != 0);
    Add("CalcTwoDays", key + " a year, info " + std::to_string(info), [o, days](benchmark::State& state) {
      size_t i = 0;
      for (auto _ : state) {
        const double first = (*days)[i++ & kMask];
        HVRResultCalc r{};
        CalcTwoDays(o->o, kMonFri, &r, first, first + 364);
        benchmark::DoNotOptimize(r.InPerWorkDays);
        HVFreeResultCalc(&r);
      }
    });
  }
  auto o = std::make_shared<Options>(key, false);
  Add("CalcTwoDays2", key + " a year", [o, days](benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
      const double first = (*days)[i++ & kMask];
      HVRResultCalc2 r{};
      CalcTwoDays2(o->o, kMonFri, &r, first, first + 364);
      benchmark::DoNotOptimize(r.WorkDaysCount);
      HVFreeResultCalc2(&r);
    }
  });
  for (int32_t amount : {20, 250}) {
    Add("CalcDate", key + " +" + std::to_string(amount) + " working days",
        [o, days, amount](benchmark::State& state) {
          size_t i = 0;
          for (auto _ : state) {
            const double start = (*days)[i++ & kMask];
            benchmark::DoNotOptimize(CalcDate(o->o, kMonFri, 0, HV_UNIT_WORKDAYS, amount, &start));
          }
        });
  }
  Add("CalcNextWorkDay", key, [o, days](benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
      benchmark::DoNotOptimize(CalcNextWorkDay(o->o, kMonFri, (*days)[i++ & kMask] + 0.375));
    }
  });
}

// A fresh module object and its first count: opening the database and compiling the key.
void FreshRows(const std::string& key, unsigned seed) {
  const Days days = DataDays(key, seed);
  auto o = std::make_shared<Options>(key, false);
  Add("createHVModul + first CalcTwoDays", key + " a year", [o, days](benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
      FreeHVModul();
      createHVModul();
      const double first = (*days)[i++ & kMask];
      HVRResultCalc r{};
      CalcTwoDays(o->o, kMonFri, &r, first, first + 364);
      benchmark::DoNotOptimize(r.InPerWorkDays);
      HVFreeResultCalc(&r);
    }
  });
}

void DayCountRows(unsigned seed) {
  auto days = std::make_shared<std::vector<double>>();
  for (hv_day d : RandomDays(0, 30000, seed)) days->push_back(d + kDelphiEpoch);
  Add("CalcTwoDays", "30/360, a year", [days](benchmark::State& state) {
    HVCalcOptions o{};
    o.CalcType = HV_CALC_30360;
    o.CalcFirstDay = 1;
    size_t i = 0;
    for (auto _ : state) {
      const double first = (*days)[i++ & kMask];
      HVRResultCalc r{};
      CalcTwoDays(o, kMonFri, &r, first, first + 364);
      benchmark::DoNotOptimize(r.InPerDays);
    }
  });
}

void RegisterAll() {
  static const std::u16string dir = DatabaseDir();
  SetDBFile(dir.c_str());
  createHVModul();
  unsigned seed = 100;
  for (const char* key : {"RU", "DE"}) KeyRows(key, seed++);
  for (const char* key : {"RU", "DE", "US"}) FreshRows(key, seed++);
  DayCountRows(seed++);
}

}  // namespace
}  // namespace hvbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  hvbench::RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeHVModul();
  return 0;
}
