// The notice of an answer beyond a key's data: its words for each kind of question, read
// once or many times, after the calendar that gave it is closed, for keys of any length,
// cleared by the thread's next call and kept apart from other threads' notices.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "fixture_db.h"
#include "hv_reference.h"
#include "hvcalendar/calendar.h"
#include "hvcalendar/hvcalendar.h"

namespace hvtest {
namespace {

const std::string kLongKey = "ZZ-A-REGION-WITH-A-VERY-LONG-KEY-INDEED";

std::string NoticeDb() {
  FixtureDb db("ZZ");
  db.Country("ZZ", "Zedland", "root", 2, "1111100").Holiday("h1", 1, 1, 2020, 2030);
  db.Country(kLongKey, "Longland", "root", 2, "1111100");
  db.ForCountry(kLongKey).Holiday("h2", 1, 1, 2021, 2022);
  db.Country("NONE", "Emptyland", "root", 2, "1111100");
  return db.Write() + "holidays.hdb";
}

class Notice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(hv_db_open(NoticeDb().c_str(), nullptr, 0, &db_), HV_OK) << hv_last_error();
  }
  void TearDown() override { hv_db_close(db_); }
  hv_calendar* Open(const std::string& key) {
    hv_calendar* cal = nullptr;
    EXPECT_EQ(hv_calendar_open(db_, key.c_str(), nullptr, &cal), HV_OK) << hv_last_error();
    return cal;
  }
  hv_db* db_ = nullptr;
};

TEST_F(Notice, WordsForEachQuestion) {
  struct Case {
    std::string key, want;
  };
  const Case cases[] = {
      {"ZZ", "the holiday data of ZZ covers 2020 to 2030; outside them only the week counts"},
      {kLongKey, "the holiday data of " + kLongKey +
                     " covers 2021 to 2022; outside them only the week counts"},
      {"NONE", "no holiday data for NONE: only the week counts"},
  };
  const hv_day beyond = HvDay(2040, 1, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    hv_calendar* cal = Open(c.key);
    int32_t working = -1;
    ASSERT_EQ(hv_is_working_day(cal, beyond, &working), HV_OUTSIDE_DATA);
    EXPECT_EQ(HVLastError(), 0);  // a notice, no error
    EXPECT_EQ(hv_last_error(), c.want);
    EXPECT_EQ(hv_last_error(), c.want);  // read again: the same words
    EXPECT_EQ(HVLastErrorMessage(), c.want);

    // Kept until the thread's next call, even when the calendar is closed first.
    hv_counts counts{};
    ASSERT_EQ(hv_count(cal, beyond, beyond + 30, &counts), HV_OUTSIDE_DATA);
    hv_calendar_close(cal);
    EXPECT_EQ(hv_last_error(), c.want);

    // The lists and norms word theirs otherwise.
    cal = Open(c.key);
    hv_norm norm{};
    ASSERT_EQ(hv_norm_get(cal, beyond, beyond + 6, 40.0, &norm), HV_OUTSIDE_DATA);
    hv_calendar_close(cal);
    EXPECT_EQ(hv_last_error(), "the period reaches outside the holiday data of " + c.key);

    // The next call clears it.
    hv_day day = 0;
    EXPECT_EQ(hv_day_from_ymd(2024, 1, 1, &day), HV_OK);
    EXPECT_STREQ(hv_last_error(), "");
  }
}

TEST_F(Notice, EachThreadItsOwn) {
  hv_calendar* zz = Open("ZZ");
  hv_calendar* longer = Open(kLongKey);
  int32_t working = -1;
  ASSERT_EQ(hv_is_working_day(zz, HvDay(2040, 1, 2), &working), HV_OUTSIDE_DATA);
  std::string other, otherAfter;
  std::thread t([&] {
    int32_t w = -1;
    EXPECT_EQ(hv_is_working_day(longer, HvDay(2050, 1, 3), &w), HV_OUTSIDE_DATA);
    other = hv_last_error();
    EXPECT_EQ(hv_is_working_day(longer, HvDay(2021, 1, 4), &w), HV_OK);
    otherAfter = hv_last_error();
  });
  t.join();
  EXPECT_EQ(other, "the holiday data of " + kLongKey +
                       " covers 2021 to 2022; outside them only the week counts");
  EXPECT_EQ(otherAfter, "");
  EXPECT_EQ(std::string(hv_last_error()),
            "the holiday data of ZZ covers 2020 to 2030; outside them only the week counts");
  hv_calendar_close(zz);
  hv_calendar_close(longer);
}

}  // namespace
}  // namespace hvtest
