// A holiday database the size of a real country's, for the benchmarks: 25 recurring
// holidays and 10 transfers a year over 30 years, every row described in two languages.
#pragma once

#include <string>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.h"

namespace hvbench {

inline std::string WriteCountryDb() {
  hvtest::FixtureDb db("BB");
  for (int i = 0; i < 25; ++i) {
    std::string g = "h" + std::to_string(i);
    db.Holiday(g, 1 + (i * 11) % 28, 1 + i % 12, 1996, 2030);
    db.Note(g, "en", "Holiday " + std::to_string(i)).Note(g, "ru", "Праздник " + std::to_string(i));
  }
  for (int y = 2000; y < 2030; ++y) {
    for (int i = 0; i < 10; ++i) {
      std::string g = "x" + std::to_string(y) + "_" + std::to_string(i);
      db.Exception(g, hvtest::MakeDay(y, 1 + i, 3 + i), i % 2 == 0);
      db.Note(g, "en", "Transfer " + g).Note(g, "ru", "Перенос " + g);
    }
  }
  db.ForCountry("CC").Holiday("other", 1, 1, 1990, 2040);
  return db.Write();
}

// The module object on a fresh country database, for a benchmark program's lifetime.
struct CountrySession {
  CountrySession() {
    std::u16string dir = hvtest::U16(WriteCountryDb());
    SetDBFile(dir.c_str());
    createHVModul();
  }
  ~CountrySession() { FreeHVModul(); }
};

}  // namespace hvbench
