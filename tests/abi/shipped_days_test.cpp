// Days the shipped data once had wrong, as a host sees them: national holidays a sub-region
// lost, holidays on the wrong date, observed days missing, a regional day too many or too few.
#include <gtest/gtest.h>

#include "hv_reference.h"
#include "hvcalendar/calendar.h"

namespace hvtest {
namespace {

struct KnownDay {
  const char* key;
  int year, month, day;
  bool working;
  const char* why;
};

TEST(ShippedDays, DaysOnceWrong) {
  hv_db* db = nullptr;
  ASSERT_EQ(hv_db_open(HV_SHIPPED_DB, nullptr, 0, &db), HV_OK) << hv_last_error();
  const KnownDay cases[] = {
      {"BR-SP", 2024, 11, 20, false, "a national holiday since 2024, in every state"},
      {"BR-RJ", 2025, 11, 20, false, "the same"},
      {"SV", 2024, 1, 1, false, "New Year's Day"},
      {"SV", 2024, 5, 10, false, "Mother's Day"},
      {"AG", 2024, 5, 6, false, "Labour Day, the first Monday of May"},
      {"AG", 2024, 5, 1, true, "not 1 May"},
      {"AG", 2024, 8, 5, false, "Carnival Monday, the first Monday of August"},
      {"AG", 2024, 8, 1, true, "not 1 August"},
      {"AG-10", 2024, 8, 6, false, "Carnival Tuesday in Barbuda too"},
      {"MD", 2026, 6, 1, false, "Children's Day"},
      {"AD", 2024, 2, 12, false, "Carnival"},
      {"AD-07", 2024, 2, 20, true, "not a week later"},
      {"SH-HL", 2024, 6, 10, true, "no Queen's Birthday after 2022"},
      {"CA-ON", 2024, 4, 1, true, "Easter Monday is no public holiday in Ontario"},
      {"ES-MD", 2024, 7, 25, false, "Madrid's Saint James' Day of 2024"},
      {"US-KS", 2024, 2, 19, false, "Washington's Birthday"},
      {"US-KY", 2025, 2, 17, false, "the same"},
      {"US-NC", 2024, 2, 19, false, "the same"},
      {"US-CA", 2024, 10, 14, true, "Columbus Day is worked in California"},
      {"CA", 2022, 12, 26, false, "Christmas Day observed"},
      {"CA-QC", 2017, 1, 2, false, "New Year's Day observed, in every province"},
      {"US", 2023, 11, 10, false, "Veterans Day observed"},
      {"US-TX", 2023, 11, 10, false, "the same in every state"},
      {"GT", 2024, 8, 15, true, "Guatemala City's feast, not the country's"},
      {"GT-1-101", 2024, 8, 15, false, "Guatemala City keeps it"},
  };
  for (const KnownDay& t : cases) {
    hv_calendar* cal = nullptr;
    ASSERT_EQ(hv_calendar_open(db, t.key, nullptr, &cal), HV_OK)
        << t.key << ": " << hv_last_error();
    int32_t working = -1;
    ASSERT_EQ(hv_is_working_day(cal, HvDay(t.year, t.month, t.day), &working), HV_OK)
        << hv_last_error();
    EXPECT_EQ(working != 0, t.working)
        << t.key << " " << t.year << "-" << t.month << "-" << t.day << ": " << t.why;
    hv_calendar_close(cal);
  }
  hv_db_close(db);
}

}  // namespace
}  // namespace hvtest
