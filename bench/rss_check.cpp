// A million calls of each period operation with the result released: the resident set
// must not grow. Prints the RSS before and after; exits 1 when it grew by more than 1 MiB.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "country_db.h"
#include "hvcalendar/hvcalendar.h"
#include "resident_set.h"

int main(int argc, char** argv) {
  const long calls = argc > 1 ? std::stol(argv[1]) : 1000000;
  std::u16string dir = hvtest::U16(hvbench::WriteCountryDb());
  SetDBFile(dir.c_str());
  createHVModul();
  HVCalcOptions o{};
  o.country = u"BB";
  o.CalcFirstDay = 1;
  o.CalcType = HV_CALC_CALENDAR;
  o.FirstDayOfWeek = 2;
  o.GetHolidaysInfo = 1;
  o.HolidaysInfoLang = u"en";
  const TWorkWeekMask week{{1, 1, 1, 1, 1, 0, 0}};
  const double first = hvtest::MakeDay(2010, 1, 1), second = hvtest::MakeDay(2010, 12, 31);

  int failed = 0;
  auto run = [&](const char* what, auto call) {
    for (long i = 0; i < 1000; ++i) call();  // warm up: statements, caches, arenas
    const long before = hvbench::RssKiB();
    for (long i = 0; i < calls; ++i) call();
    const long after = hvbench::RssKiB();
    std::printf("%-34s %ld calls: RSS %ld KiB -> %ld KiB (%+ld KiB)\n", what, calls, before,
                after, after - before);
    if (after - before > 1024) failed = 1;
  };
  run("CalcTwoDays, a year, descriptions", [&] {
    HVRResultCalc r{};
    CalcTwoDays(o, week, &r, first, second);
    HVFreeResultCalc(&r);
  });
  run("CalcTwoDays2, a year", [&] {
    HVRResultCalc2 r{};
    CalcTwoDays2(o, week, &r, first, second);
    HVFreeResultCalc2(&r);
  });
  if (HVLastError() != HV_OK) {
    std::printf("error: %s\n", HVLastErrorMessage());
    failed = 1;
  }
  FreeHVModul();
  return failed;
}
