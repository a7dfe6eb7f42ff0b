// Writing a holiday database the size of a world calendar: 500 regions, 200k rows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "db_io.h"
#include "day_math.h"

namespace {

hvcal::db::Source WorldSized() {
  hvcal::db::Source source;
  for (int i = 0; i < 500; ++i) {
    hvcal::db::Region r;
    r.key = "Z" + std::string(1, static_cast<char>('A' + i % 26)) + "-" + std::to_string(i);
    r.hasCountry = true;
    r.country = {"", r.key, "root", "Region " + std::to_string(i), 2, "1111100"};
    for (int j = 0; j < 300; ++j) {
      int year = 1900 + (i * 7 + j) % 200;
      r.holidays.push_back({"", r.key + "-h" + std::to_string(j), 1 + j % 28, 1 + j % 12, year,
                            year, "1", "n" + std::to_string(j % 20)});
    }
    for (int j = 0; j < 100; ++j) {
      r.exceptions.push_back({"", r.key + "-x" + std::to_string(j),
                              hvcal::db::DayValue(1990 + j % 40, 1 + j % 12, 1 + j % 28),
                              j % 2 == 1, "n" + std::to_string(j % 20)});
    }
    for (int j = 0; j < 20; ++j) {
      r.names.push_back({"", "n" + std::to_string(j), "en", "Holiday " + std::to_string(j)});
      r.names.push_back({"", "n" + std::to_string(j), "ru", "Праздник " + std::to_string(j)});
    }
    source.regions.push_back(std::move(r));
  }
  return source;
}

void BM_WriteWorldSizedDatabase(benchmark::State& state) {
  hvcal::db::Source source = WorldSized();
  std::string dir = (std::filesystem::temp_directory_path() / "hvbench.XXXXXX").string();
  if (!mkdtemp(dir.data())) state.SkipWithError("no temporary directory");
  std::string password = state.range(0) ? "bench password" : "";
  for (auto _ : state) hvcal::db::WriteDatabase(source, dir + "/holidays.hdb", password);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteWorldSizedDatabase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
