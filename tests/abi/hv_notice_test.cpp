// The notice of an answer beyond a key's data: its words for each kind of question, read
// once or many times, after the calendar that gave it is closed, for keys of any length,
// cleared by the thread's next call and kept apart from other threads' notices; and the
// notice of provisional years, alone or beside it.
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

// ZZ covers 2020 to 2030 with 2027 on provisional; PP 2020 to 2030 with none; joined, the
// provisional years are ZZ's.
std::string ProvisionalDb() {
  FixtureDb db("ZZ");
  db.Country("ZZ", "Zedland", "root", 2, "1111100").Holiday("h1", 1, 1, 2020, 2030);
  db.Country("PP", "Pland", "root", 2, "1111100");
  db.ForCountry("PP").Holiday("h2", 2, 1, 2020, 2030);
  db.Country(kLongKey, "Longland", "root", 2, "1111100");
  db.ForCountry(kLongKey).Holiday("h3", 1, 1, 2021, 2022);
  db.Sql("CREATE TABLE HD_Coverage (CoverCountry TEXT, CoverFirstYear INTEGER,"
         " CoverLastYear INTEGER, CoverProvisionalFrom INTEGER)");
  db.Sql("INSERT INTO HD_Coverage VALUES ('ZZ', 2020, 2030, 2027), ('PP', 2020, 2030, NULL),"
         " ('" + kLongKey + "', 2021, 2022, 2022)");
  return db.Write() + "holidays.hdb";
}

TEST(ProvisionalNotice, FlagsAndWordsOfEachAnswer) {
  hv_db* db = nullptr;
  ASSERT_EQ(hv_db_open(ProvisionalDb().c_str(), nullptr, 0, &db), HV_OK) << hv_last_error();
  const std::string provisional =
      "the holiday data of ZZ is provisional from 2027: projected from rules, not yet decreed, "
      "so its days may still change";
  const std::string outside =
      "the holiday data of ZZ covers 2020 to 2030; outside them only the week counts";
  struct Case {
    std::string key;
    hv_day first, last;
    hv_status want;
  };
  const Case cases[] = {
      {"ZZ", HvDay(2026, 1, 1), HvDay(2026, 12, 31), HV_OK},
      {"ZZ", HvDay(2026, 12, 31), HvDay(2027, 1, 1), HV_PROVISIONAL},
      {"ZZ", HvDay(2030, 12, 31), HvDay(2030, 12, 31), HV_PROVISIONAL},
      {"ZZ", HvDay(2031, 1, 1), HvDay(2031, 1, 9), HV_OUTSIDE_DATA},
      {"ZZ", HvDay(2029, 1, 1), HvDay(2031, 1, 9), HV_OUTSIDE_DATA | HV_PROVISIONAL},
      {"ZZ", HvDay(2019, 1, 1), HvDay(2026, 1, 9), HV_OUTSIDE_DATA},
      {"PP", HvDay(2029, 1, 1), HvDay(2030, 1, 9), HV_OK},
      {"PP+ZZ", HvDay(2028, 1, 1), HvDay(2028, 1, 9), HV_PROVISIONAL},
      {"PP+ZZ", HvDay(2026, 1, 1), HvDay(2026, 1, 9), HV_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " " + std::to_string(c.first) + " " + std::to_string(c.last));
    hv_calendar* cal = nullptr;
    ASSERT_EQ(hv_calendar_open(db, c.key.c_str(), nullptr, &cal), HV_OK) << hv_last_error();
    const bool prov = c.want & HV_PROVISIONAL, out = c.want & HV_OUTSIDE_DATA;
    const std::string& key = c.key;
    const std::string wantProvisional = prov ? std::string(provisional).replace(20, 2, key) : "";
    auto expectWords = [&](const std::string& outsideWords) {
      EXPECT_EQ(HVLastError(), 0);
      EXPECT_EQ(hv_last_notice(HV_PROVISIONAL), wantProvisional);
      EXPECT_EQ(hv_last_notice(HV_OUTSIDE_DATA), out ? outsideWords : "");
      const std::string both = out && prov ? outsideWords + "; " + wantProvisional
                                           : (out ? outsideWords : wantProvisional);
      EXPECT_EQ(hv_last_error(), both);
    };
    hv_counts counts{};
    EXPECT_EQ(hv_count(cal, c.first, c.last, &counts), c.want);
    expectWords(outside);
    hv_norm norm{};
    EXPECT_EQ(hv_norm_get(cal, c.first, c.last, 40, &norm), c.want);
    expectWords("the period reaches outside the holiday data of " + key);
    hv_day_list* list = nullptr;
    EXPECT_EQ(hv_special_days(cal, c.first, c.last, "en", &list), c.want);
    hv_day_list_free(list);
    // A batch carries every flag its elements gave, the first element's and the last's.
    const hv_day firsts[] = {c.first, c.last}, lasts[] = {c.first, c.last};
    int64_t working[2];
    const hv_status batch = hv_count_many(cal, firsts, lasts, 2, working);
    EXPECT_EQ(batch & c.want, c.want);
    // A reversed period touches no day.
    EXPECT_EQ(hv_count(cal, c.last, c.first - 1, &counts), HV_OK);
    hv_calendar_close(cal);
  }

  // Two elements, one outside the data and one provisional: both flags, both words.
  hv_calendar* zz = nullptr;
  ASSERT_EQ(hv_calendar_open(db, "zz", nullptr, &zz), HV_OK);
  const hv_day firsts[] = {HvDay(2019, 5, 1), HvDay(2028, 5, 1)};
  const hv_day lasts[] = {HvDay(2019, 5, 9), HvDay(2028, 5, 9)};
  int64_t working[2];
  ASSERT_EQ(hv_count_many(zz, firsts, lasts, 2, working), HV_OUTSIDE_DATA | HV_PROVISIONAL);
  EXPECT_EQ(hv_last_notice(HV_OUTSIDE_DATA), outside);
  EXPECT_EQ(hv_last_notice(HV_PROVISIONAL), provisional);
  int32_t year = -1;
  ASSERT_EQ(hv_calendar_provisional_from(zz, &year), HV_OK);
  EXPECT_EQ(year, 2027);
  hv_calendar_close(zz);

  // A key too long to keep as parts is worded at once, the same way.
  hv_calendar* longer = nullptr;
  ASSERT_EQ(hv_calendar_open(db, kLongKey.c_str(), nullptr, &longer), HV_OK);
  int32_t w = -1;
  ASSERT_EQ(hv_is_working_day(longer, HvDay(2023, 1, 2), &w), HV_OUTSIDE_DATA);
  EXPECT_STREQ(hv_last_notice(HV_PROVISIONAL), "");
  ASSERT_EQ(hv_is_working_day(longer, HvDay(2022, 1, 3), &w), HV_PROVISIONAL);
  EXPECT_EQ(hv_last_error(), "the holiday data of " + kLongKey +
                                 " is provisional from 2022: projected from rules, not yet "
                                 "decreed, so its days may still change");
  // An error leaves no notice behind.
  EXPECT_EQ(hv_is_working_day(longer, HV_DAY_MAX + 1, &w), HV_E_ARGUMENT);
  EXPECT_STREQ(hv_last_notice(HV_PROVISIONAL), "");
  EXPECT_STREQ(hv_last_notice(HV_OUTSIDE_DATA), "");
  hv_calendar_close(longer);
  hv_db_close(db);
}

// A run of answers of one calendar, as a host's loop gives them: each answer's notices are
// its own whatever the answer before carried, read or not, and whichever question (their
// words differ) or other calendar came between.
TEST(ProvisionalNotice, EachAnswerOfARunItsOwn) {
  hv_db* db = nullptr;
  ASSERT_EQ(hv_db_open(ProvisionalDb().c_str(), nullptr, 0, &db), HV_OK) << hv_last_error();
  hv_calendar *zz = nullptr, *pp = nullptr;
  ASSERT_EQ(hv_calendar_open(db, "ZZ", nullptr, &zz), HV_OK);
  ASSERT_EQ(hv_calendar_open(db, "PP", nullptr, &pp), HV_OK);
  const std::string outside =
      "the holiday data of ZZ covers 2020 to 2030; outside them only the week counts";
  const std::string period = "the period reaches outside the holiday data of ZZ";
  const std::string provisional =
      "the holiday data of ZZ is provisional from 2027: projected from rules, not yet decreed, "
      "so its days may still change";
  // Move: hv_add_working_days from `first` by n; Fail: a call that fails (its error read).
  enum Ask { Day, Count, Norm, OtherKey, Move, Next, Roll, Fail };
  struct Step {
    Ask ask;
    hv_day first, last;
    hv_status want;
    bool read;  // the host reads the notices of this answer
    int64_t n = 0;
  };
  const hv_day settled = HvDay(2025, 3, 3), prov = HvDay(2028, 3, 6), after = HvDay(2032, 3, 1);
  const Step steps[] = {
      {Day, prov, prov, HV_PROVISIONAL, false},
      {Day, settled, settled, HV_OK, true},
      {Day, prov, prov, HV_PROVISIONAL, true},
      {Day, prov, prov, HV_PROVISIONAL, true},
      {Day, after, after, HV_OUTSIDE_DATA, true},
      {Count, prov, after, HV_OUTSIDE_DATA | HV_PROVISIONAL, false},
      {Count, settled, prov, HV_PROVISIONAL, true},
      {Norm, settled, after, HV_OUTSIDE_DATA | HV_PROVISIONAL, true},
      {Count, after, after + 9, HV_OUTSIDE_DATA, true},
      {OtherKey, after, after, HV_OUTSIDE_DATA, false},
      {Day, prov, prov, HV_PROVISIONAL, true},
      {Count, settled, settled + 9, HV_OK, true},
      {Day, after, after, HV_OUTSIDE_DATA, false},
      {Day, settled, settled, HV_OK, true},
      {Move, settled, settled, HV_OK, true, 5},
      {Fail, 0, 0, HV_E_ARGUMENT, true},
      {Move, after, after, HV_OUTSIDE_DATA, true, 20},
      {Fail, 0, 0, HV_E_ARGUMENT, true},
      {Day, settled, settled, HV_OK, true},
      {Fail, 0, 0, HV_E_ARGUMENT, false},
      {Next, prov, prov, HV_PROVISIONAL, true},
      {Roll, HvDay(2030, 12, 31), HvDay(2030, 12, 31), HV_PROVISIONAL, true},
      {Roll, HvDay(2031, 1, 4), HvDay(2031, 1, 4), HV_OUTSIDE_DATA, true},
      {Move, HvDay(2030, 12, 31), HvDay(2030, 12, 31), HV_OUTSIDE_DATA | HV_PROVISIONAL, true, 1},
      {Fail, 0, 0, HV_E_ARGUMENT, true},
      {Count, settled, settled + 9, HV_OK, true},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    int32_t w = -1;
    hv_counts counts{};
    hv_norm norm{};
    hv_day moved = 0;
    hv_status got = HV_OK;
    switch (s.ask) {
      case Day: got = hv_is_working_day(zz, s.first, &w); break;
      case Count: got = hv_count(zz, s.first, s.last, &counts); break;
      case Norm: got = hv_norm_get(zz, s.first, s.last, 40, &norm); break;
      case OtherKey: got = hv_is_working_day(pp, s.first, &w); break;
      case Move: got = hv_add_working_days(zz, s.first, s.n, &moved); break;
      case Next: got = hv_next_working_day(zz, s.first, &moved); break;
      case Roll: got = hv_adjust(zz, s.first, HV_FOLLOWING, &moved); break;
      case Fail: got = hv_add_working_days(zz, HV_DAY_MAX - 3, 10, &moved); break;
    }
    EXPECT_EQ(got, s.want);
    if (s.ask == Fail) {
      if (s.read) {
        EXPECT_STRNE(hv_last_error(), "");
      }
      continue;
    }
    if (!s.read || s.ask == OtherKey) continue;
    const std::string out = (s.want & HV_OUTSIDE_DATA) ? (s.ask == Norm ? period : outside) : "";
    const std::string pro = (s.want & HV_PROVISIONAL) ? provisional : "";
    EXPECT_EQ(hv_last_notice(HV_OUTSIDE_DATA), out);
    EXPECT_EQ(hv_last_notice(HV_PROVISIONAL), pro);
    EXPECT_EQ(hv_last_error(), out.empty() || pro.empty() ? out + pro : out + "; " + pro);
    EXPECT_EQ(HVLastError(), 0);
  }
  hv_calendar_close(pp);
  hv_calendar_close(zz);
  hv_db_close(db);
}

}  // namespace
}  // namespace hvtest
