// A host of the installed library, through the C++ API.
#include <chrono>
#include <filesystem>
#include <iostream>

#include <hvcalendar/calendar.hpp>
#include <hvcalendar/hvcalendar.hpp>

int main() {
  using namespace std::chrono;
  hvcal::Options options;
  options.CalcType = HV_CALC_30E360;
  options.CalcFirstDay = false;
  auto res = hvcal::CalcTwoDays(options, hvcal::Week("1111100"),
                                hvcal::FromCivil(2021y / January / 31),
                                hvcal::FromCivil(2021y / March / 31));
  std::cout << "30E/360 days: " << res->InPerDays << "\n";
  std::cout << "hv 30E/360 days: "
            << hvcalendar::Days360(2024y / January / 31, 2024y / March / 31, true) << "\n";
  // The installed database, found by the library itself; the same file the package names.
  const std::string path = hvcalendar::DefaultDatabasePath();
  std::cout << "database: " << path << "\n";
#ifdef HV_PACKAGE_DATABASE
  if (!std::filesystem::equivalent(path, HV_PACKAGE_DATABASE)) {
    std::cout << "the package names another database: " << HV_PACKAGE_DATABASE << "\n";
    return 1;
  }
#endif
  hvcalendar::Database db(path);
  std::cout << "RU 2024 working days: "
            << hvcalendar::Calendar(db, "RU").CountYear(2024).working_days << "\n";
}
