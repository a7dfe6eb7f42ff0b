// The exports with whatever a host may pass: options, week masks, dates (NaN, infinities,
// far years), units and amounts, on a small database with damaged rows. Nothing may
// crash or read out of bounds, and every failure must say what it is.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.h"

namespace {

// Reads the input as a stream of values; zeros once it runs out.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  template <class T>
  T Take() {
    T value{};
    const size_t n = std::min(sizeof value, size_ - at_);
    std::memcpy(&value, data_ + at_, n);
    at_ += n;
    return value;
  }
  // A date: mostly near the data, sometimes anything at all.
  double Date() {
    const uint8_t how = Take<uint8_t>();
    if (how < 200) return 43000.0 + Take<uint16_t>() % 4000 + (how % 4) * 0.25;
    return Take<double>();
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

const std::string& Database() {
  static const std::string dir = [] {
    hvtest::FixtureDb db("XX");
    db.Country("XX", "Xland", "root", 2, "1111100")
        .Holiday("h1", 1, 1, 2000, 2030).Holiday("h2", 29, 2, 2000, 2030)
        .Holiday("h3", 8, 3, 2020, 2010).Holiday("h4", 1, 1, 2000, 2030)
        .Exception("x1", hvtest::MakeDay(2024, 4, 27), true)
        .Exception("x2", hvtest::MakeDay(2024, 4, 29) + 0.5, false)
        .Exception("x3", hvtest::MakeDay(2024, 4, 29), true)
        .Note("h1", "en", "New Year").Note("x1", "en", "Working Saturday")
        .Sql("INSERT INTO HD_Holidays (guid, HolidaysDay, HolidaysMonth, HolidaysCountry, "
             "HolidaysStartYear, HolidaysEndYear, HolidaysType) "
             "VALUES ('bad', NULL, 3.5, 'XX', 2001, 'x', '1')");
    return db.Write();
  }();
  return dir;
}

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
    const std::string& dir = Database();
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
