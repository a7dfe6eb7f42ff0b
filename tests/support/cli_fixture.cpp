// Writes the small database the hvcal calendar tests run on: hv_cli_fixture OUTDIR
// (OUTDIR/holidays.hdb).
#include <filesystem>
#include <iostream>

#include "fixture_db.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: hv_cli_fixture OUTDIR\n";
    return 2;
  }
  using hvtest::MakeDay;
  hvtest::FixtureDb db("ZZ");
  db.Country("ZZ", "Zedland", "root", 2, "1111100")
      .Holiday("may1", 1, 5, 2000, 2030).Note("may1", "en", "Labour Day")
      .Holiday("may9", 9, 5, 2000, 2030).Note("may9", "en", "Victory Day, \"the\" feast")
      .Exception("sat27", MakeDay(2024, 4, 27), true).Note("sat27", "en", "Worked for 10 May")
      .Exception("fri10", MakeDay(2024, 5, 10), false).Note("fri10", "en", "Rest for 27 April");
  db.ForCountry("SUN").Country("SUN", "Sunland", "root", 1, "1111110");
  const std::string dir = db.Write();
  std::filesystem::path out(argv[1]);
  std::filesystem::create_directories(out);
  std::filesystem::copy_file(dir + "holidays.hdb", out / "holidays.hdb",
                             std::filesystem::copy_options::overwrite_existing);
  return 0;
}
