// The names a host gets for the rows behind its days: the language asked, the country's
// own, English, then the row's key, each language read only when a name is missing.
#include "core/day_names.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_calendar.h"

namespace hvtest {
namespace {

using hv::core::CalendarView;
using hv::core::DayNames;

struct Zedland {
  MemoryCalendar rows;
  int countryAsked = 0;
  std::unique_ptr<CalendarView> view;

  Zedland() {
    rows.Holiday(u"h-all", 1, 3, 2024, 2024).Name(u"h-all", u"ru", u"Р-все")
        .Name(u"h-all", u"en", u"E-all").Name(u"h-all", u"de", u"D-alle");
    rows.Holiday(u"h-own", 4, 3, 2024, 2024).Name(u"h-own", u"ru", u"Р-свой")
        .Name(u"h-own", u"en", u"E-own");
    rows.Holiday(u"h-en", 5, 3, 2024, 2024).Name(u"h-en", u"en", u"E-only");
    rows.Holiday(u"h-none", 6, 3, 2024, 2024);
    rows.Holiday(u"h-ru", 7, 3, 2024, 2024).Name(u"h-ru", u"ru", u"Р-только");
    view = std::make_unique<CalendarView>(rows.Build(), hv::core::WeekMask::FromPattern("1111100"),
                                          [this] {
                                            ++countryAsked;
                                            return std::u16string(u"ru");
                                          });
  }
  // Rows in the order they were added.
  std::u16string Name(DayNames& names, uint32_t row) { return std::u16string(names.Of(row)); }
};

TEST(DayNames, FallBackFromTheAskedLanguage) {
  Zedland z;
  struct Case {
    const char16_t* asked;
    const char16_t* names[5];  // of h-all, h-own, h-en, h-none, h-ru
  } cases[] = {
      {u"de", {u"D-alle", u"Р-свой", u"E-only", u"h-none", u"Р-только"}},
      {u"en", {u"E-all", u"E-own", u"E-only", u"h-none", u"Р-только"}},
      {u"", {u"E-all", u"E-own", u"E-only", u"h-none", u"Р-только"}},  // none asks for English
      {u"ru", {u"Р-все", u"Р-свой", u"E-only", u"h-none", u"Р-только"}},
      {u"xx", {u"Р-все", u"Р-свой", u"E-only", u"h-none", u"Р-только"}},
  };
  for (const Case& c : cases) {
    DayNames names(*z.view, c.asked);
    for (uint32_t row = 0; row < 5; ++row) {
      EXPECT_TRUE(z.Name(names, row) == c.names[row])
          << "asked " << std::string(c.asked, c.asked + std::char_traits<char16_t>::length(c.asked))
          << " row " << row;
    }
  }
  EXPECT_EQ(z.countryAsked, 1);  // asked once for the calendar, whatever the lists
}

TEST(DayNames, EachLanguageReadOnlyWhenANameIsMissing) {
  Zedland z;
  DayNames names(*z.view, u"de");
  EXPECT_TRUE(z.Name(names, 0) == u"D-alle");
  EXPECT_EQ(z.countryAsked, 0);
  EXPECT_EQ(z.rows.Names().loads, 1);
  EXPECT_TRUE(z.Name(names, 1) == u"Р-свой");
  EXPECT_EQ(z.countryAsked, 1);
  EXPECT_EQ(z.rows.Names().loads, 2);
  EXPECT_TRUE(z.Name(names, 3) == u"h-none");  // English read, then the key
  EXPECT_EQ(z.rows.Names().loads, 3);
  // The calendar keeps the languages it read: a second list reads none again.
  DayNames again(*z.view, u"de");
  EXPECT_TRUE(z.Name(again, 3) == u"h-none");
  EXPECT_EQ(z.rows.Names().loads, 3);
}

}  // namespace
}  // namespace hvtest
