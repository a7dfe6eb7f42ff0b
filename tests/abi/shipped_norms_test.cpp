// The shipped norms of hours of the countries that shorten the day before a holiday, against
// the yearly 40-hour norms their governments publish (data/README.md names the sources):
// 8 hours a working day less one hour a shortened day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hv_reference.h"
#include "hvcalendar/calendar.h"
#include "shipped_db.h"

namespace hvtest {
namespace {

class ShippedNorms : public ShippedDb {};

struct OfficialNorm {
  const char* key;
  int year;
  int64_t working, shortened;
  double hours;
};

TEST_F(ShippedNorms, YearlyFortyHourNormsAreTheGovernments) {
  const OfficialNorm cases[] = {
      // Belarus: the Ministry of Labour's yearly norms for a five-day week.
      {"BY", 2013, 252, 8, 2008}, {"BY", 2014, 253, 9, 2015}, {"BY", 2015, 255, 8, 2032},
      {"BY", 2016, 255, 2, 2038}, {"BY", 2017, 253, 5, 2019}, {"BY", 2018, 253, 8, 2016},
      {"BY", 2019, 252, 8, 2008}, {"BY", 2020, 255, 8, 2032}, {"BY", 2021, 257, 6, 2050},
      {"BY", 2022, 255, 3, 2037}, {"BY", 2023, 252, 5, 2011}, {"BY", 2024, 253, 8, 2016},
      {"BY", 2025, 252, 9, 2007}, {"BY", 2026, 254, 8, 2024},
      // Ukraine: the Ministry of Social Policy's norms; under martial law no holiday and so
      // no shortened day.
      {"UA", 2015, 250, 5, 1995}, {"UA", 2019, 250, 7, 1993}, {"UA", 2024, 262, 0, 2096},
  };
  for (const OfficialNorm& t : cases) {
    hv_calendar* cal = Open(t.key);
    hv_norm n{};
    // Ukraine's years under martial law are provisional: answered, with that notice.
    ASSERT_EQ(hv_norm_get(cal, HvDay(t.year, 1, 1), HvDay(t.year, 12, 31), 40, &n) & ~HV_PROVISIONAL,
              HV_OK)
        << hv_last_error();
    EXPECT_EQ(n.working_days, t.working) << t.key << " " << t.year;
    EXPECT_EQ(n.shortened_days, t.shortened) << t.key << " " << t.year;
    EXPECT_DOUBLE_EQ(n.hours, t.hours) << t.key << " " << t.year;
    hv_calendar_close(cal);
  }
}

struct ShortDay {
  const char* key;
  int year, month, day;
  bool shortened;
};

// A worked Saturday that stands in for a moved pre-holiday day is the short one; the moved
// day is off and a full day before a holiday on a weekend is not short.
TEST_F(ShippedNorms, TheSaturdayWorkedForAMovedEveIsShort) {
  const ShortDay cases[] = {
      {"BY", 2023, 4, 29, true},   // worked for Mon 24 Apr, the eve of Radunitsa
      {"BY", 2023, 4, 24, false},  // moved off
      {"BY", 2024, 5, 8, true},    // the eve of Victory Day
      {"UA", 2019, 12, 28, true},  // worked for Tue 31 Dec
      {"UA", 2020, 1, 11, true},   // worked for Mon 6 Jan, the eve of Christmas
      {"UA", 2019, 12, 24, true},  // the eve of 25 Dec
      {"UA", 2023, 12, 22, false},  // martial law: no holiday, no eve
  };
  for (const ShortDay& t : cases) {
    hv_calendar* cal = Open(t.key);
    hv_day_list* list = nullptr;
    const hv_day d = HvDay(t.year, t.month, t.day);
    ASSERT_EQ(hv_all_days(cal, d, d, "en", &list) & ~HV_PROVISIONAL, HV_OK) << hv_last_error();
    ASSERT_EQ(list->count, 1u);
    EXPECT_EQ(list->days[0].shortened != 0, t.shortened)
        << t.key << " " << t.year << "-" << t.month << "-" << t.day;
    if (t.shortened) {
      EXPECT_EQ(list->days[0].working, 1);
      EXPECT_EQ(list->days[0].hours_cut, 1.0);
    }
    hv_day_list_free(list);
    hv_calendar_close(cal);
  }
}

}  // namespace
}  // namespace hvtest
