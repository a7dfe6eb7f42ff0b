// Worked examples of the hv_* interface on the shipped database: counts, norms, moves both
// ways, keys as users type them, and answers outside the data's years.
#include <gtest/gtest.h>

#include <string>

#include "hv_reference.h"
#include "hvcalendar/calendar.h"

namespace hvtest {
namespace {

class Shipped : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(hv_db_open(HV_SHIPPED_DB, nullptr, 0, &db_), HV_OK) << hv_last_error();
  }
  static void TearDownTestSuite() { hv_db_close(db_); }

  static hv_calendar* Open(const char* key) {
    hv_calendar* cal = nullptr;
    EXPECT_EQ(hv_calendar_open(db_, key, nullptr, &cal), HV_OK) << key << ": " << hv_last_error();
    return cal;
  }

  static hv_db* db_;
};

hv_db* Shipped::db_ = nullptr;

struct YearCount {
  const char* key;
  int year;
  int64_t working;
};

TEST_F(Shipped, WorkingDaysOfAYear) {
  for (const YearCount& t : {YearCount{"RU", 2024, 248}, YearCount{"RU", 2025, 247},
                             YearCount{"ru", 2023, 247}}) {
    hv_calendar* cal = Open(t.key);
    hv_counts c{};
    ASSERT_EQ(hv_count(cal, HvDay(t.year, 1, 1), HvDay(t.year, 12, 31), &c), HV_OK) << hv_last_error();
    EXPECT_EQ(c.working_days, t.working) << t.key << " " << t.year;
    EXPECT_EQ(c.calendar_days + 0, t.year == 2024 ? 366 : 365);
    EXPECT_EQ(c.days_off, c.calendar_days - c.working_days);
    hv_calendar_close(cal);
  }
}

struct NormCase {
  int year;
  double weekHours, hours;
};

TEST_F(Shipped, NormsOfHours) {
  hv_calendar* ru = Open("RU");
  for (const NormCase& t : {NormCase{2024, 40, 1979}, NormCase{2024, 36, 1780.6},
                            NormCase{2024, 24, 1185.4}, NormCase{2025, 40, 1972}}) {
    hv_norm n{};
    ASSERT_EQ(hv_norm_get(ru, HvDay(t.year, 1, 1), HvDay(t.year, 12, 31), t.weekHours, &n), HV_OK)
        << hv_last_error();
    EXPECT_NEAR(n.hours, t.hours, 1e-9) << t.year << " at " << t.weekHours;
    EXPECT_EQ(n.without_short_days, 0);
  }
  hv_norm n{};
  ASSERT_EQ(hv_norm_get(ru, HvDay(2024, 1, 1), HvDay(2024, 12, 31), 40, &n), HV_OK);
  EXPECT_EQ(n.working_days, 248);
  EXPECT_EQ(n.shortened_days, 5);
  hv_calendar_info info{};
  ASSERT_EQ(hv_calendar_info_get(ru, &info), HV_OK);
  EXPECT_EQ(info.has_short_days, 1);
  hv_calendar_close(ru);
}

struct Move {
  const char* key;
  int32_t from;
  int64_t n;
  int32_t to;
};

TEST_F(Shipped, MovesByWorkingDays) {
  for (const Move& t : {Move{"RU", HvDay(2025, 1, 1), -1, HvDay(2024, 12, 28)},
                        Move{"US", HvDay(2024, 12, 1), -1, HvDay(2024, 11, 29)},
                        Move{"DE-BY", HvDay(2025, 12, 24), 10, HvDay(2026, 1, 13)},
                        Move{"RU", HvDay(2024, 4, 26), 1, HvDay(2024, 4, 27)}}) {
    hv_calendar* cal = Open(t.key);
    hv_day out = 0;
    ASSERT_EQ(hv_add_working_days(cal, t.from, t.n, &out), HV_OK) << hv_last_error();
    EXPECT_EQ(out, t.to) << t.key << " " << t.from << " " << t.n;
    hv_calendar_close(cal);
  }
}

TEST_F(Shipped, KeysAsUsersTypeThem) {
  hv_calendar* cal = nullptr;
  EXPECT_EQ(hv_calendar_open(db_, "Germany", nullptr, &cal), HV_E_NOT_FOUND);
  EXPECT_EQ(cal, nullptr);
  EXPECT_NE(std::string(hv_last_error()).find("DE"), std::string::npos) << hv_last_error();

  cal = Open("de");
  hv_calendar_info info{};
  ASSERT_EQ(hv_calendar_info_get(cal, &info), HV_OK);
  EXPECT_STREQ(info.key, "DE");
  hv_calendar_close(cal);
}

TEST_F(Shipped, OutsideTheDataYears) {
  hv_calendar* de = Open("DE");
  hv_calendar_info info{};
  ASSERT_EQ(hv_calendar_info_get(de, &info), HV_OK);
  ASSERT_LT(info.last_year, 2041);
  hv_counts c{};
  EXPECT_EQ(hv_count(de, HvDay(2041, 1, 1), HvDay(2041, 12, 31), &c), HV_OUTSIDE_DATA);
  EXPECT_STRNE(hv_last_error(), "");
  EXPECT_EQ(c.calendar_days, 365);  // answered by the week alone
  EXPECT_EQ(c.holidays, 0);
  int32_t working = -1;
  EXPECT_EQ(hv_is_working_day(de, HvDay(2041, 1, 1), &working), HV_OUTSIDE_DATA);
  EXPECT_EQ(working, 1);
  EXPECT_EQ(hv_is_working_day(de, HvDay(2030, 1, 1), &working), HV_OK);
  EXPECT_STREQ(hv_last_error(), "");
  EXPECT_EQ(working, 0);
  hv_calendar_close(de);
  // Past the covered years only the week counts, for the rows that end with them (DE) as
  // for those that run on (RU's open-ended holidays): 1 May 2041 is a Wednesday.
  for (const char* key : {"DE", "RU"}) {
    hv_calendar* cal = Open(key);
    working = -1;
    EXPECT_EQ(hv_is_working_day(cal, HvDay(2041, 5, 1), &working), HV_OUTSIDE_DATA) << key;
    EXPECT_EQ(working, 1) << key;
    EXPECT_EQ(hv_count(cal, HvDay(2041, 1, 1), HvDay(2041, 12, 31), &c), HV_OUTSIDE_DATA) << key;
    EXPECT_EQ(c.working_days, 261) << key;
    EXPECT_EQ(c.holidays, 0) << key;
    hv_calendar_close(cal);
  }
}

}  // namespace
}  // namespace hvtest
