// Worked examples of the hv_* interface on the shipped database: counts, norms, moves both
// ways, keys as users type them, answers outside the data's years, and weeks by date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hv_reference.h"
#include "hvcalendar/calendar.h"
#include "shipped_db.h"

namespace hvtest {
namespace {

class Shipped : public ShippedDb {};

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

// Russia's paid non-working days of 2020 and 2021: days off for counts and moves, worked
// for the norms of the production calendar (whose totals the compatibility interface keeps).
TEST_F(Shipped, PaidNonWorkingDaysAreDaysOffButWorkedForTheNorm) {
  hv_calendar* ru = Open("RU");
  struct Year {
    int year;
    int64_t working, normDays;
    double hours;
  };
  for (const Year& t : {Year{2020, 219, 248, 1979}, Year{2021, 240, 247, 1972}, Year{2019, 247, 247, 1970}}) {
    hv_counts c{};
    ASSERT_EQ(hv_count(ru, HvDay(t.year, 1, 1), HvDay(t.year, 12, 31), &c), HV_OK);
    EXPECT_EQ(c.working_days, t.working) << t.year;
    hv_norm n{};
    ASSERT_EQ(hv_norm_get(ru, HvDay(t.year, 1, 1), HvDay(t.year, 12, 31), 40, &n), HV_OK);
    EXPECT_EQ(n.working_days, t.normDays) << t.year;
    EXPECT_DOUBLE_EQ(n.hours, t.hours) << t.year;
  }
  // April 2020: 22 weekdays, none worked; the norm keeps its 175 hours (22 x 8 - 1).
  hv_norm april{};
  ASSERT_EQ(hv_norm_get(ru, HvDay(2020, 4, 1), HvDay(2020, 4, 30), 40, &april), HV_OK);
  EXPECT_DOUBLE_EQ(april.hours, 175);
  EXPECT_EQ(april.shortened_days, 1);

  struct Kind {
    int year, month, day;
    hv_day_kind kind;
  };
  for (const Kind& k : {Kind{2020, 3, 30, HV_KIND_PAID_NON_WORKING}, Kind{2020, 4, 30, HV_KIND_PAID_NON_WORKING},
                        Kind{2020, 5, 1, HV_KIND_HOLIDAY}, Kind{2020, 5, 4, HV_KIND_TRANSFERRED_OFF},
                        Kind{2020, 5, 8, HV_KIND_PAID_NON_WORKING}, Kind{2020, 4, 4, HV_KIND_WEEKEND},
                        Kind{2020, 6, 24, HV_KIND_PAID_NON_WORKING}, Kind{2020, 7, 1, HV_KIND_PAID_NON_WORKING},
                        Kind{2021, 11, 3, HV_KIND_PAID_NON_WORKING}, Kind{2021, 11, 4, HV_KIND_HOLIDAY},
                        Kind{2021, 11, 8, HV_KIND_WORKING}}) {
    hv_day_list* list = nullptr;
    const hv_day d = HvDay(k.year, k.month, k.day);
    ASSERT_EQ(hv_all_days(ru, d, d, "en", &list), HV_OK);
    EXPECT_EQ(list->days[0].kind, k.kind) << k.year << "-" << k.month << "-" << k.day;
    EXPECT_EQ(list->days[0].working, k.kind == HV_KIND_WORKING);
    EXPECT_EQ(list->days[0].shortened, 0);  // 30 April and 8 May are shortened only when worked
    if (k.kind == HV_KIND_PAID_NON_WORKING) {
      EXPECT_EQ(std::string(list->days[0].row_key).rfind("RU-P-", 0), 0u);
    }
    hv_day_list_free(list);
  }
  // Moves step over them: the last working day before 30 March 2020 to the next one.
  hv_day out = 0;
  ASSERT_EQ(hv_add_working_days(ru, HvDay(2020, 3, 27), 1, &out), HV_OK);
  EXPECT_EQ(out, HvDay(2020, 5, 12));
  ASSERT_EQ(hv_prev_working_day(ru, HvDay(2021, 11, 8), &out), HV_OK);
  EXPECT_EQ(out, HvDay(2021, 10, 29));
  // The days off for holidays stay the holidays' and transfers': April 2020 has none.
  hv_counts c{};
  ASSERT_EQ(hv_count(ru, HvDay(2020, 4, 1), HvDay(2020, 4, 30), &c), HV_OK);
  EXPECT_EQ(c.working_days, 0);
  EXPECT_EQ(c.holidays, 0);
  hv_calendar_close(ru);
}

// A key's weeks as hv_calendar_weeks lists them: its dated weeks, with the key's own week
// before and after them.
TEST_F(Shipped, WeeksByDate) {
  struct Span {
    hv_day first, last;
    const char* week;
  };
  struct Case {
    const char* key;
    std::vector<Span> spans;
  };
  const Case cases[] = {
      {"AE", {{HV_DAY_MIN, HvDay(1971, 12, 1), "1111100"}, {HvDay(1971, 12, 2), HvDay(2006, 8, 31), "1110011"},
              {HvDay(2006, 9, 1), HvDay(2021, 12, 31), "1111001"}, {HvDay(2022, 1, 1), HV_DAY_MAX, "1111100"}}},
      {"SA", {{HV_DAY_MIN, HvDay(1899, 12, 31), "1111001"}, {HvDay(1900, 1, 1), HvDay(2013, 6, 27), "1110011"},
              {HvDay(2013, 6, 28), HV_DAY_MAX, "1111001"}}},
      {"DE", {{HV_DAY_MIN, HV_DAY_MAX, "1111100"}}},
      // A joint calendar's day works by the week where every member's week works it.
      {"DE+AE", {{HV_DAY_MIN, HvDay(1971, 12, 1), "1111100"}, {HvDay(1971, 12, 2), HvDay(2006, 8, 31), "1110000"},
                 {HvDay(2006, 9, 1), HvDay(2021, 12, 31), "1111000"}, {HvDay(2022, 1, 1), HV_DAY_MAX, "1111100"}}},
  };
  for (const Case& c : cases) {
    hv_calendar* cal = Open(c.key);
    size_t n = 99;
    ASSERT_EQ(hv_calendar_weeks(cal, nullptr, 0, &n), HV_OK);
    ASSERT_EQ(n, c.spans.size()) << c.key;
    std::vector<hv_week_span> got(n + 1);
    got[n].first = -1;
    ASSERT_EQ(hv_calendar_weeks(cal, got.data(), n, &n), HV_OK);
    EXPECT_EQ(got[n].first, -1) << c.key << ": written past the capacity";
    for (size_t i = 0; i < n; ++i) {
      std::string week;
      for (uint8_t w : got[i].week) week += static_cast<char>('0' + w);
      EXPECT_EQ(got[i].first, c.spans[i].first) << c.key << " " << i;
      EXPECT_EQ(got[i].last, c.spans[i].last) << c.key << " " << i;
      EXPECT_EQ(week, c.spans[i].week) << c.key << " " << i;
    }
    // Too short an array: the first spans, and the number there are.
    if (n > 1) {
      hv_week_span one[2]{};
      one[1].first = -1;
      ASSERT_EQ(hv_calendar_weeks(cal, one, 1, &n), HV_OK);
      EXPECT_EQ(n, c.spans.size());
      EXPECT_EQ(one[0].last, c.spans[0].last);
      EXPECT_EQ(one[1].first, -1);
    }
    hv_calendar_close(cal);
  }
  // A week given at open is the only one.
  const uint8_t six[7] = {1, 1, 1, 1, 1, 1, 0};
  hv_calendar* ae = nullptr;
  ASSERT_EQ(hv_calendar_open(db_, "AE", six, &ae), HV_OK);
  hv_week_span span{};
  size_t n = 0;
  ASSERT_EQ(hv_calendar_weeks(ae, &span, 1, &n), HV_OK);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(span.week[5], 1);
  EXPECT_EQ(hv_calendar_weeks(ae, nullptr, 1, &n), HV_E_ARGUMENT);
  EXPECT_EQ(hv_calendar_weeks(ae, &span, 1, nullptr), HV_E_ARGUMENT);
  EXPECT_EQ(hv_calendar_weeks(nullptr, &span, 1, &n), HV_E_ARGUMENT);
  hv_calendar_close(ae);
}

}  // namespace
}  // namespace hvtest
