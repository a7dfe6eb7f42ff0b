// The names every host reads and prints, through the C interface: conventions and day kinds
// (each spelling, the aliases, unknown names), the key a user means by a key or a name, and
// the UTF-8 <-> UTF-16 conversion hosts share with the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "hvcalendar/calendar.h"
#include "hvcalendar/calendar.hpp"

namespace hvtest {
namespace {

TEST(Vocabulary, ConventionsReadEverySpellingAndPrintOne) {
  const struct {
    const char* typed;
    hv_convention want;
  } cases[] = {
      {"unadjusted", HV_UNADJUSTED},
      {"following", HV_FOLLOWING},
      {"Following", HV_FOLLOWING},
      {"forward", HV_FOLLOWING},
      {"FORWARD", HV_FOLLOWING},
      {"modified_following", HV_MODIFIED_FOLLOWING},
      {"modified-following", HV_MODIFIED_FOLLOWING},
      {"Modified Following", HV_MODIFIED_FOLLOWING},
      {"MODIFIED_FOLLOWING", HV_MODIFIED_FOLLOWING},
      {"modifiedfollowing", HV_MODIFIED_FOLLOWING},
      {"ModifiedFollowing", HV_MODIFIED_FOLLOWING},
      {"preceding", HV_PRECEDING},
      {"backward", HV_PRECEDING},
      {"modified preceding", HV_MODIFIED_PRECEDING},
      {"modifiedpreceding", HV_MODIFIED_PRECEDING},
      {"Nearest", HV_NEAREST},
  };
  for (const auto& c : cases) {
    hv_convention got = -1;
    ASSERT_EQ(hv_convention_from_name(c.typed, &got), HV_OK) << c.typed << ": " << hv_last_error();
    EXPECT_EQ(got, c.want) << c.typed;
    EXPECT_STREQ(hv_last_error(), "") << c.typed;
  }
  const char* canonical[] = {"unadjusted", "following", "modified_following",
                             "preceding", "modified_preceding", "nearest"};
  for (hv_convention c = 0; c < 6; ++c) {
    EXPECT_STREQ(hv_convention_name(c), canonical[c]);
    hv_convention back = -1;
    ASSERT_EQ(hv_convention_from_name(canonical[c], &back), HV_OK);
    EXPECT_EQ(back, c);
  }
  for (hv_convention c : {-1, 6, 1000}) EXPECT_EQ(hv_convention_name(c), nullptr) << c;
}

TEST(Vocabulary, DayKindsReadEverySpellingAndPrintOne) {
  const struct {
    const char* typed;
    hv_day_kind want;
  } cases[] = {
      {"working", HV_KIND_WORKING},
      {"Weekend", HV_KIND_WEEKEND},
      {"HOLIDAY", HV_KIND_HOLIDAY},
      {"transferred_off", HV_KIND_TRANSFERRED_OFF},
      {"transferred-off", HV_KIND_TRANSFERRED_OFF},
      {"Transferred Off", HV_KIND_TRANSFERRED_OFF},
      {"transferred_work", HV_KIND_TRANSFERRED_WORK},
      {"TRANSFERRED-WORK", HV_KIND_TRANSFERRED_WORK},
      {"paid_non_working", HV_KIND_PAID_NON_WORKING},
      {"Paid non-working", HV_KIND_PAID_NON_WORKING},
  };
  for (const auto& c : cases) {
    hv_day_kind got = -1;
    ASSERT_EQ(hv_day_kind_from_name(c.typed, &got), HV_OK) << c.typed << ": " << hv_last_error();
    EXPECT_EQ(got, c.want) << c.typed;
  }
  const char* canonical[] = {"working", "weekend", "holiday", "transferred_off",
                             "transferred_work", "paid_non_working"};
  for (hv_day_kind k = 0; k < 6; ++k) EXPECT_STREQ(hv_day_kind_name(k), canonical[k]);
  for (hv_day_kind k : {-1, 6, 99}) EXPECT_EQ(hv_day_kind_name(k), nullptr) << k;
}

TEST(Vocabulary, UnknownNamesFailNamingTheChoicesAndWriteNothing) {
  for (const char* typed : {"", "sideways", "follow", "modified__following", " following",
                            "following ", "modified following\n", "mod-following", "forwards"}) {
    hv_convention got = 77;
    EXPECT_EQ(hv_convention_from_name(typed, &got), HV_E_ARGUMENT) << "'" << typed << "'";
    EXPECT_EQ(got, 77) << typed;
    const std::string message = hv_last_error();
    EXPECT_NE(message.find("unknown convention"), std::string::npos) << message;
    EXPECT_NE(message.find("modified_following"), std::string::npos) << message;
  }
  // The command line's old spellings of the kinds are no names of them.
  for (const char* typed : {"transfer-off", "transfer_work", "day off", "shortened", "week"}) {
    hv_day_kind got = 77;
    EXPECT_EQ(hv_day_kind_from_name(typed, &got), HV_E_ARGUMENT) << typed;
    EXPECT_EQ(got, 77) << typed;
    EXPECT_NE(std::string(hv_last_error()).find("transferred_off"), std::string::npos);
  }
  hv_convention c = 0;
  hv_day_kind k = 0;
  EXPECT_EQ(hv_convention_from_name(nullptr, &c), HV_E_ARGUMENT);
  EXPECT_EQ(hv_convention_from_name("following", nullptr), HV_E_ARGUMENT);
  EXPECT_EQ(hv_day_kind_from_name(nullptr, &k), HV_E_ARGUMENT);
  EXPECT_EQ(hv_day_kind_from_name("holiday", nullptr), HV_E_ARGUMENT);
}

TEST(Vocabulary, TheCppNamesAreTheCOnes) {
  using hvcalendar::Convention;
  EXPECT_EQ(hvcalendar::ParseConvention("Modified-Following"), Convention::modified_following);
  EXPECT_EQ(hvcalendar::ParseConvention("backward"), Convention::preceding);
  EXPECT_EQ(hvcalendar::Name(Convention::modified_preceding), "modified_preceding");
  EXPECT_EQ(hvcalendar::Name(hvcalendar::DayKind::transferred_work), "transferred_work");
  EXPECT_EQ(hvcalendar::Name(static_cast<Convention>(42)), "");
  EXPECT_EQ(hvcalendar::Conventions().size(), 6u);
  EXPECT_EQ(hvcalendar::DayKinds().back(), hvcalendar::DayKind::paid_non_working);
  try {
    hvcalendar::ParseDayKind("transfer-off");
    FAIL() << "no throw";
  } catch (const hvcalendar::Error& e) {
    EXPECT_EQ(e.status(), hvcalendar::Status::argument);
    EXPECT_NE(std::string(e.what()).find("transferred_off"), std::string::npos) << e.what();
  }
}

class FindKey : public ::testing::Test {
 protected:
  void SetUp() override {
    FixtureDb fixture("DE");
    fixture.Country("DE", "Germany", "root", 2, "1111100")
        .Country("DE-BY", "Bavaria", "DE", 2, "1111100")
        .Country("DE-NW", "North Rhine-Westphalia", "DE", 2, "1111100")
        .Country("GE", "Georgia", "root", 2, "1111100")
        .Country("US", "United States", "root", 1, "1111100")
        .Country("US-GA", "Georgia", "US", 1, "1111100")
        .Holiday("h1", 1, 1, 2020, 2030);
    path_ = fixture.Write() + "holidays.hdb";
    ASSERT_EQ(hv_db_open(path_.c_str(), nullptr, 0, &db_), HV_OK) << hv_last_error();
  }
  void TearDown() override { hv_db_close(db_); }
  std::string path_;
  hv_db* db_ = nullptr;
};

TEST_F(FindKey, AKeyInAnyCaseOrANameFindsTheKey) {
  const struct {
    const char* typed;
    const char* want;
  } cases[] = {
      {"DE", "DE"},           {"de", "DE"},         {"de-by", "DE-BY"},
      {"DE_BY", "DE-BY"},     {"de by", "DE-BY"},   {"germany", "DE"},
      {"GERMANY", "DE"},      {"Bavaria", "DE-BY"}, {"north rhine westphalia", "DE-NW"},
      {"North_Rhine-Westphalia", "DE-NW"}, {"united-states", "US"}, {"us-ga", "US-GA"},
  };
  for (const auto& c : cases) {
    const char* key = nullptr;
    ASSERT_EQ(hv_db_find_key(db_, c.typed, &key), HV_OK) << c.typed << ": " << hv_last_error();
    EXPECT_STREQ(key, c.want) << c.typed;
    hv_calendar* cal = nullptr;
    ASSERT_EQ(hv_calendar_open(db_, key, nullptr, &cal), HV_OK) << key;
    hv_calendar_close(cal);
  }
}

TEST_F(FindKey, NothingOrSeveralFailNamingTheKeys) {
  const char* key = "untouched";
  EXPECT_EQ(hv_db_find_key(db_, "Germani", &key), HV_E_NOT_FOUND);
  EXPECT_STREQ(key, "untouched");
  EXPECT_NE(std::string(hv_last_error()).find("DE (Germany)"), std::string::npos) << hv_last_error();
  // A name two keys share: the message names both, and the keys still open them.
  EXPECT_EQ(hv_db_find_key(db_, "georgia", &key), HV_E_NOT_FOUND);
  const std::string message = hv_last_error();
  EXPECT_NE(message.find("GE (Georgia)"), std::string::npos) << message;
  EXPECT_NE(message.find("US-GA (Georgia)"), std::string::npos) << message;
  EXPECT_STREQ(key, "untouched");
  EXPECT_EQ(hv_db_find_key(db_, "", &key), HV_E_NOT_FOUND);
  EXPECT_EQ(hv_db_find_key(db_, nullptr, &key), HV_E_ARGUMENT);
  EXPECT_EQ(hv_db_find_key(db_, "DE", nullptr), HV_E_ARGUMENT);
  EXPECT_EQ(hv_db_find_key(nullptr, "DE", &key), HV_E_ARGUMENT);
}

// Names of HD_KeyNames, in the key's languages and English, find it too; a key's own
// row name still wins over another key's translated name.
TEST(FindKeyByItsOtherNames, TheDatabasesKeyNamesFindTheKey) {
  FixtureDb fixture("DE");
  fixture.Country("DE", "Germany", "root", 2, "1111100")
      .Country("DE-BY", "Bayern", "DE", 2, "1111100")
      .Country("BG", "Bulgaria", "root", 2, "1111100")
      .Country("CH-GE", "Canton of Geneva", "root", 2, "1111100")
      .Country("XG", "Genf", "root", 2, "1111100")
      .Holiday("h1", 1, 1, 2020, 2030)
      .Sql("CREATE TABLE HD_KeyNames (NameCountry TEXT NOT NULL, NameLang TEXT, NameText TEXT, NameOwn INTEGER)")
      .Sql("INSERT INTO HD_KeyNames VALUES ('DE-BY', 'de', 'Bayern', 1), ('DE-BY', 'en', 'Bavaria', 0),"
           " ('DE', 'de', 'Deutschland', 1), ('CH-GE', 'fr', 'Genève', 1), ('CH-GE', 'de', 'Genf', 2),"
           " ('NO-SUCH', 'en', 'Nowhere', 0)");
  hv_db* db = nullptr;
  ASSERT_EQ(hv_db_open((fixture.Write() + "holidays.hdb").c_str(), nullptr, 0, &db), HV_OK) << hv_last_error();
  const struct {
    const char* typed;
    const char* want;
  } cases[] = {{"Bavaria", "DE-BY"}, {"bayern", "DE-BY"}, {"deutschland", "DE"},
               {"Genève", "CH-GE"}, {"Genf", "XG"}};
  for (const auto& c : cases) {
    const char* key = nullptr;
    ASSERT_EQ(hv_db_find_key(db, c.typed, &key), HV_OK) << c.typed << ": " << hv_last_error();
    EXPECT_STREQ(key, c.want) << c.typed;
  }
  const char* key = nullptr;
  EXPECT_EQ(hv_db_find_key(db, "Nowhere", &key), HV_E_NOT_FOUND);
  // A misspelling of a translated name is answered with its key.
  EXPECT_EQ(hv_db_find_key(db, "Bavarai", &key), HV_E_NOT_FOUND);
  EXPECT_NE(std::string(hv_last_error()).find("DE-BY"), std::string::npos) << hv_last_error();
  hv_db_close(db);
}

TEST_F(FindKey, TheCppCalendarOpensByName) {
  const hvcalendar::Database db(path_);
  EXPECT_EQ(db.FindKey("de_by"), "DE-BY");
  EXPECT_EQ(hvcalendar::Calendar(db, "Bavaria").Info().key, "DE-BY");
  EXPECT_EQ(hvcalendar::Calendar(db, "ge").Info().key, "GE");
  try {
    hvcalendar::Calendar(db, "Georgia");
    FAIL() << "no throw";
  } catch (const hvcalendar::Error& e) {
    EXPECT_EQ(e.status(), hvcalendar::Status::not_found);
  }
}

TEST(Utf, ConversionsMeasureAndFillTheGivenBuffer) {
  const std::string utf8 = "a\xd0\xaf\xf0\x9f\x8e\x89\xd0";  // a, Я, 🎉, a byte cut short
  const std::u16string want = u"a\u042f\U0001F389\uFFFD";
  EXPECT_EQ(hv_utf8_to_utf16(utf8.data(), utf8.size(), nullptr, 0), want.size());
  char16_t wide[8];
  std::fill(std::begin(wide), std::end(wide), u'#');
  // Two units of room: the first two are written, nothing past them, the whole is counted.
  EXPECT_EQ(hv_utf8_to_utf16(utf8.data(), utf8.size(), wide, 2), want.size());
  EXPECT_EQ(std::u16string(wide, 3), u"a\u042f#");
  EXPECT_EQ(hv_utf8_to_utf16(utf8.data(), utf8.size(), wide, 8), want.size());
  EXPECT_EQ(std::u16string(wide, want.size()), want);

  const std::string back = "a\xd0\xaf\xf0\x9f\x8e\x89\xef\xbf\xbd";
  EXPECT_EQ(hv_utf16_to_utf8(want.data(), want.size(), nullptr, 0), back.size());
  char narrow[16];
  EXPECT_EQ(hv_utf16_to_utf8(want.data(), want.size(), narrow, sizeof narrow), back.size());
  EXPECT_EQ(std::string(narrow, back.size()), back);
  // A lone surrogate is no character.
  const char16_t lone[] = {u'x', 0xD800};
  EXPECT_EQ(hv_utf16_to_utf8(lone, 2, narrow, sizeof narrow), 4u);
  EXPECT_EQ(std::string(narrow, 4), "x\xef\xbf\xbd");
  EXPECT_EQ(hv_utf8_to_utf16(nullptr, 5, wide, 8), 0u);
  EXPECT_EQ(hv_utf16_to_utf8(nullptr, 5, narrow, 8), 0u);
}

}  // namespace
}  // namespace hvtest
