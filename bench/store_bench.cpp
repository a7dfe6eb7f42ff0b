// The store's baseline: one description lookup, one open and walk of a country's holidays.
#include <benchmark/benchmark.h>

#include "fixture_db.h"
#include "store/dm_halvern_unit.h"
#include "store/queries.h"

namespace {

using namespace hv::store;

// A country of 30 holiday rows with descriptions in two languages.
TDM_halvern& ThirtyRowCountry() {
  static TDM_halvern* dm = [] {
    hvtest::FixtureDb db("RU");
    for (int i = 0; i < 30; ++i) {
      std::string guid = "h" + std::to_string(i);
      db.Holiday(guid, 1 + i % 28, 1 + i % 12, 2000, 2040);
      db.Note(guid, "en", "Holiday number " + std::to_string(i));
      db.Note(guid, "ru", "Праздник " + std::to_string(i));
    }
    db.ForCountry("DE").Holiday("other", 3, 10, 1990, 9999);
    SetDBDirectory(hvtest::U16(db.Write()));
    CreateModule();
    return &CurrentModule();
  }();
  return *dm;
}

void BM_GetHolidayCaption(benchmark::State& state) {
  TDM_halvern& dm = ThirtyRowCountry();
  for (auto _ : state) benchmark::DoNotOptimize(dm.GetHolidayCaption(u"h17", u"ru"));
}
BENCHMARK(BM_GetHolidayCaption);

void BM_OpenAndWalkHolidays(benchmark::State& state) {
  TDM_halvern& dm = ThirtyRowCountry();
  Dataset& ds = dm.adsHolidays;
  int64_t sum = 0;
  for (auto _ : state) {
    ds.Close();
    ds.SetCommandText(queries::kHolidaysOfCountry);
    ds.SetParamText(0, u"RU");
    ds.Open();
    for (ds.First(); !ds.Eof(); ds.Next()) {
      sum += ds.FieldAsInteger("HolidaysStartYear") + ds.FieldAsInteger("HolidaysEndYear");
      sum += ds.Field("HolidaysDay").AsInteger() + ds.Field("HolidaysMonth").AsInteger();
      benchmark::DoNotOptimize(ds.FieldAsText("guid"));
    }
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_OpenAndWalkHolidays);

}  // namespace
