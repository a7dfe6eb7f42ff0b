// The exports with whatever a host may pass: options, week masks, dates (NaN, infinities,
// far years), units and amounts, on a small database with damaged rows. Nothing may
// crash or read out of bounds, and every failure must say what it is.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "damaged_db.h"
#include "hvcalendar/hvcalendar.h"

namespace {

// The input as options, masks and dates.
class Input : public hvfuzz::ValueReader {
 public:
  using ValueReader::ValueReader;
  // A date: mostly near the data, sometimes anything at all.
  double Date() {
    const uint8_t how = Take<uint8_t>();
    if (how < 200) return 43000.0 + Take<uint16_t>() % 4000 + (how % 4) * 0.25;
    return Take<double>();
  }
};

void CheckError() {
  const int32_t kind = HVLastError();
  if (kind < 0 || kind > 9 || (kind != 0 && std::strlen(HVLastErrorMessage()) == 0)) {
    std::fprintf(stderr, "an error without its kind or message: %d\n", kind);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool opened = [] {
    const std::string& dir = hvfuzz::DamagedDatabaseDir();
    std::u16string dir16(dir.begin(), dir.end());
    SetDBFile(dir16.c_str());
    return createHVModul() != 0;
  }();
  (void)opened;
  Input in(data, size);
  HVCalcOptions o{};
  static const char16_t* keys[] = {u"XX", u"YY", u"", u"xx"};
  static const char16_t* langs[] = {u"en", u"", u"ru", nullptr};
  o.country = keys[in.Take<uint8_t>() % 4];
  o.CalcType = in.Take<uint8_t>() % 5;
  o.CalcFirstDay = in.Take<uint8_t>();
  o.FirstDayOfWeek = in.Take<uint8_t>();
  o.CalcFirstWD = in.Take<uint8_t>();
  o.CalcLastWD = in.Take<uint8_t>();
  o.GetHolidaysInfo = in.Take<uint8_t>();
  o.HolidaysInfoLang = langs[in.Take<uint8_t>() % 4];
  TWorkWeekMask week;
  const uint8_t bits = in.Take<uint8_t>();
  for (int i = 0; i < 7; ++i) week.days[i] = (bits >> i) & 1 ? in.Take<uint8_t>() | 1 : 0;
  const double a = in.Date(), b = in.Date();

  HVRResultCalc r{};
  CalcTwoDays(o, week, &r, a, b);
  CheckError();
  FCalc(o, week, &a, &b, &r);
  CheckError();
  HVFreeResultCalc(&r);
  if (std::fabs(b - a) < 800) {  // the day list holds every day of its period
    HVRResultCalc2 r2{};
    CalcTwoDays2(o, week, &r2, a, b);
    CheckError();
    HVFreeResultCalc2(&r2);
  }
  CalcNextWorkDay(o, week, a);
  CheckError();
  const uint8_t unit = in.Take<uint8_t>() % 7;
  const int32_t amount = in.Take<int16_t>();
  CalcDate(o, week, in.Take<uint8_t>(), unit, amount, &a);
  CheckError();
  return 0;
}
