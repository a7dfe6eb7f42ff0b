// The store's baseline: one description lookup, one open and walk of a country's holidays;
// then description lookups and the list of languages on the shipped database (or on the
// holidays.hdb in the directory HV_BENCH_DB_DIR names, to compare another build of it).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "store/catalog.h"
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

std::string ShippedDir() {
  const char* dir = std::getenv("HV_BENCH_DB_DIR");
  return dir ? std::string(dir) + "/" : HV_SHIPPED_DB_DIR "/";
}

// Every described row of the shipped database, read once.
const std::vector<std::u16string>& DescribedRows() {
  static const std::vector<std::u16string> rows = [] {
    std::vector<std::u16string> guids;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2((ShippedDir() + "holidays.hdb").c_str(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT ref_other FROM HD_HolidaysNotes GROUP BY ref_other", -1,
                           &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        guids.push_back(hvtest::U16(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
      }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return guids;
  }();
  return rows;
}

TDM_halvern& OpenShipped() {
  SetDBDirectory(hvtest::U16(ShippedDir()));
  CreateModule();
  return CurrentModule();
}

// Walks every described row in turn, so the connection's kept results never answer.
void BM_ShippedCaption(benchmark::State& state) {
  const auto& guids = DescribedRows();
  if (guids.empty()) return state.SkipWithError("no shipped database with descriptions");
  TDM_halvern& dm = OpenShipped();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dm.GetHolidayCaption(guids[i], u"en"));
    if (++i == guids.size()) i = 0;
  }
  FreeModule();
}
BENCHMARK(BM_ShippedCaption);

// A fresh module each time: a connection keeps the result of a query it has run.
void BM_ShippedLanguages(benchmark::State& state) {
  if (DescribedRows().empty()) return state.SkipWithError("no shipped database");
  std::vector<std::u16string> langs;
  HVStringList list{&langs,
                    [](void* self) { static_cast<std::vector<std::u16string>*>(self)->clear(); },
                    [](void* self, const char16_t* text, int32_t length) {
                      static_cast<std::vector<std::u16string>*>(self)->emplace_back(text, length);
                    }};
  for (auto _ : state) {
    state.PauseTiming();
    TDM_halvern& dm = OpenShipped();
    GetCountries(dm, list, list);  // opens the connection outside the measured part
    state.ResumeTiming();
    GetDescriptionLanguages(dm, list);
    state.PauseTiming();
    FreeModule();
    state.ResumeTiming();
  }
  state.counters["languages"] = static_cast<double>(langs.size());
}
BENCHMARK(BM_ShippedLanguages)->Unit(benchmark::kMillisecond);

}  // namespace
