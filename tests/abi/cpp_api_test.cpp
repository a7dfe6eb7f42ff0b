// The C++ API of hvcalendar.hpp, as a C++ host uses it: exceptions by kind, RAII records,
// UTF-8 texts, std::chrono dates.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.hpp"

namespace {

// The error display's callback that shows nothing (HV_STDCALL: its convention on 32-bit
// Windows).
void HV_STDCALL ShowNothing(void*, const char*) {}

using namespace std::chrono;

TEST(CppApi, DatesConvertBothWays) {
  EXPECT_EQ(hvcal::FromCivil(1899y / December / 30), 0.0);
  EXPECT_EQ(hvcal::FromCivil(2024y / January / 1), 45292.0);
  EXPECT_EQ(hvcal::ToCivil(45351.75), 2024y / February / 29);
  EXPECT_EQ(hvcal::ToCivil(-1.25), 1899y / December / 29);
  const auto t = sys_days{2024y / March / 1} + 15h + 30min;
  const TDateTime d = hvcal::FromTimePoint(t);
  EXPECT_NEAR(d, 45352.0 + 15.5 / 24, 1e-9);
  EXPECT_EQ(hvcal::ToTimePoint(d), t);
}

TEST(CppApi, TextsRoundTripInUtf8) {
  const std::string text = "Новый год — 元旦 🎉";
  EXPECT_EQ(hvcal::ToUtf8(hvcal::ToUtf16(text)), text);
  char16_t* wide = HVSysAllocStringLen(u"Рождество", 9);
  EXPECT_EQ(hvcal::WideToUtf8(wide), "Рождество");
  HVSysFreeString(wide);
  EXPECT_EQ(hvcal::WideToUtf8(nullptr), "");
}

TEST(CppApi, BrokenUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* bytes;
    std::u16string text;
  } cases[] = {
      {"a\xc0\xaf", u"a\uFFFD\uFFFD"},       // an overlong '/'
      {"\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},  // an overlong '/' in three bytes
      {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xd0", u"\uFFFD"},                      // cut short
  };
  for (const auto& c : cases) EXPECT_EQ(hvcal::ToUtf16(c.bytes), c.text) << c.bytes;
}

TEST(CppApi, ErrorsBecomeExceptionsOfTheirKind) {
  hvcal::Options options;
  options.country = "XX";
  // No module object yet.
  EXPECT_THROW(hvcal::CalcTwoDays(options, hvcal::Week("1111100"), 45292, 45300),
               hvcal::NoModuleError);
  options.CalcType = HV_CALC_30360;
  EXPECT_THROW(hvcal::CalcTwoDays(options, hvcal::Week("1111100"), 1e300, 45300),
               hvcal::ArgumentError);
  EXPECT_THROW(hvcal::Week("11111"), hvcal::ArgumentError);
  try {
    hvcal::Module module("/nonexistent/");
    hvcal::Countries();
    ADD_FAILURE() << "no store error";
  } catch (const hvcal::StoreError& e) {
    EXPECT_EQ(e.kind(), HV_ERR_STORE);
    EXPECT_NE(std::string(e.what()).find("/nonexistent/holidays.hdb"), std::string::npos);
  }
}

TEST(CppApi, ModuleAndRecordsOnADatabase) {
  hvtest::FixtureDb db("XX");
  db.Country("XX", "Example", "root", 2, "1111100")
      .Holiday("may1", 1, 5, 2000, 2040)
      .Note("may1", "en", "Labour Day")
      .Exception("sat", hvtest::MakeDay(2024, 5, 4), true);
  HVSetErrorDisplay(&ShowNothing, nullptr);
  hvcal::Module module(db.Write());
  hvcal::Options options;
  options.country = "XX";
  options.GetHolidaysInfo = true;
  options.HolidaysInfoLang = "en";
  hvcal::ResultCalc res = hvcal::CalcTwoDays(options, hvcal::Week("1111100"),
                                             hvcal::FromCivil(2024y / May / 1),
                                             hvcal::FromCivil(2024y / May / 31));
  EXPECT_EQ(res->InPerWorkDays, 23 - 1 + 1);
  ASSERT_EQ(res.exceptionCount(), 2);
  EXPECT_EQ(hvcal::WideToUtf8(res.exception(0).exname), "Labour Day");
  hvcal::ResultCalc moved = std::move(res);  // the record moves; released once
  EXPECT_EQ(moved.exceptionCount(), 2);
  EXPECT_EQ(hvcal::Countries().at(0).name, "Example");

  // Unset, CalcFirstDay means what each call means in plain words: one working day after
  // Tuesday 30 April is Thursday 2 May, past the holiday; the counted first day is asked.
  const TDateTime tuesday = hvcal::FromCivil(2024y / April / 30);
  EXPECT_EQ(hvcal::CalcDate(options, hvcal::Week("1111100"), hvcal::Unit::WorkDays, 1, tuesday),
            hvcal::FromCivil(2024y / May / 2));
  options.CalcFirstDay = true;
  EXPECT_EQ(hvcal::CalcDate(options, hvcal::Week("1111100"), hvcal::Unit::WorkDays, 1, tuesday),
            hvcal::FromCivil(2024y / May / 1));
}

// A Module frees only the module object it made, and only while that one is current.
TEST(CppApi, ModuleFreesOnlyItsOwnModuleObject) {
  hvtest::FixtureDb db("XX");
  db.Country("XX", "Example", "root", 2, "1111100");
  const std::string dir = db.Write();
  HVSetErrorDisplay(&ShowNothing, nullptr);
  auto first = std::make_unique<hvcal::Module>(dir);
  EXPECT_TRUE(first->current());
  {
    hvcal::Module second(dir);
    EXPECT_FALSE(first->current());
    first.reset();  // not current: the second stays
    EXPECT_TRUE(second.current());
    EXPECT_EQ(hvcal::Countries().at(0).name, "Example");
    hvcal::Module moved = std::move(second);  // ownership moves; freed once, at the end
    EXPECT_FALSE(second.current());
    EXPECT_TRUE(moved.current());
  }
  EXPECT_THROW(hvcal::Countries(), hvcal::NoModuleError);
}

}  // namespace
