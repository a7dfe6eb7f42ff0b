// The hv_* interface numbers the first day of the week 1 Monday .. 7 Sunday, whatever the
// database stores.
#include <gtest/gtest.h>

#include <string>

#include "hvcalendar/calendar.h"

namespace {

TEST(HvFirstDayOfWeek, IsoNumberingForKeysAndCalendars) {
  hv_db* db = nullptr;
  ASSERT_EQ(hv_db_open(HV_CALENDAR_FIXTURE_DB, nullptr, 0, &db), HV_OK) << hv_last_error();
  struct Case {
    const char* key;
    int32_t firstDay;
  };
  for (const Case& c : {Case{"ZZ", 1}, Case{"ZS", 7}}) {  // a Monday week, a Sunday week
    size_t n = 0;
    ASSERT_EQ(hv_db_key_count(db, &n), HV_OK);
    bool seen = false;
    for (size_t i = 0; i < n; ++i) {
      hv_key_info k{};
      ASSERT_EQ(hv_db_key_at(db, i, &k), HV_OK);
      if (std::string(k.key) != c.key) continue;
      seen = true;
      EXPECT_EQ(k.first_day_of_week, c.firstDay) << c.key;
    }
    EXPECT_TRUE(seen) << c.key;
    hv_calendar* cal = nullptr;
    ASSERT_EQ(hv_calendar_open(db, c.key, nullptr, &cal), HV_OK) << hv_last_error();
    hv_calendar_info info{};
    ASSERT_EQ(hv_calendar_info_get(cal, &info), HV_OK);
    EXPECT_EQ(info.first_day_of_week, c.firstDay) << c.key;
    hv_calendar_close(cal);
  }
  hv_db_close(db);
}

}  // namespace
