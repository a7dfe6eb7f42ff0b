// The library over a database that hvcal db build wrote from tests/fixtures/db: its
// descriptions are shared texts behind the HD_HolidaysNotes view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "base/text.h"
#include "store/catalog.h"
#include "hvcalendar/hvcalendar.h"
#include "store/module.h"

namespace hv::store {
namespace {

class BuiltDbTest : public ::testing::Test {
 protected:
  Module& Open() {
    SetDatabaseDirectory(hvtest::U16(HV_FIXTURE_DBS "/good/"));
    CreateModule();
    return *CurrentModule();
  }
  void TearDown() override { FreeModule(); }
};

TEST_F(BuiltDbTest, CaptionsComeInTheLanguageAsked) {
  Module& dm = Open();
  struct Case {
    const char16_t* guid;
    const char16_t* lang;
    std::u16string caption;
  } cases[] = {
      {u"ru-newyear", u"ru", u"Новый год"},
      {u"ru-newyear", u"en", u"New Year's Day"},
      {u"ru-feb23", u"en", u"Defender of the Fatherland Day"},
      {u"ru-2024-04-29", u"en", u"Day off\nmoved from Saturday \"27 April\""},  // an exception
      {u"de-unity", u"pt-BR", u"Dia da Unidade Alemã"},
      {u"ru-newyear", u"de", u""},     // no text in that language
      {u"ru-2024-04-29", u"ru", u""},
      {u"ru-leap", u"en", u""},        // a row without a name
      {u"ru-2024-04-27", u"en", u""},
      {u"nobody", u"en", u""},
      {u"ru-newyear", u"RU", u""},     // codes are compared as they stand
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dm.Caption(c.guid, c.lang), c.caption)
        << ToUtf8(c.guid) << " " << ToUtf8(c.lang);
  }
}

TEST_F(BuiltDbTest, LanguagesAreThoseOfSomeDescription) {
  Module& dm = Open();
  std::vector<std::u16string> langs{u"stale"};
  HVStringList list{&langs,
                    [](void* self) { static_cast<std::vector<std::u16string>*>(self)->clear(); },
                    [](void* self, const char16_t* text, int32_t length) {
                      static_cast<std::vector<std::u16string>*>(self)->emplace_back(text, length);
                    }};
  ListWalk walk = ReadDescriptionLanguages(dm);
  list.Clear(list.self);
  for (const auto& [which, text] : walk.adds) list.Add(list.self, text.c_str(), static_cast<int32_t>(text.size()));
  std::sort(langs.begin(), langs.end());
  EXPECT_EQ(langs, (std::vector<std::u16string>{u"de", u"en", u"pt-BR", u"ru"}));
}

}  // namespace
}  // namespace hv::store
