// Bad input to the hv_* interface: each gets its documented status and a message, and
// nothing is written through the out pointers.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "hv_reference.h"
#include "hvcalendar/calendar.h"

namespace hvtest {
namespace {

std::string SmallDb(const std::string& password = "") {
  FixtureDb db("XX");
  db.Country("XX", "Exland", "root", 2, "1111100").Holiday("h1", 1, 1, 2020, 2030);
  for (int i = 0; i < 200; ++i) db.Holiday("g" + std::to_string(i), 1 + i % 28, 1 + i % 12, 2000, 2040);
  return db.Write(password) + "holidays.hdb";
}

void ExpectFailure(hv_status got, hv_status want, const std::string& what) {
  EXPECT_EQ(got, want) << what;
  EXPECT_STRNE(hv_last_error(), "") << what;
}

class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(hv_db_open(SmallDb().c_str(), nullptr, 0, &db_), HV_OK) << hv_last_error();
    ASSERT_EQ(hv_calendar_open(db_, "XX", nullptr, &cal_), HV_OK) << hv_last_error();
  }
  void TearDown() override {
    hv_calendar_close(cal_);
    hv_db_close(db_);
  }
  hv_db* db_ = nullptr;
  hv_calendar* cal_ = nullptr;
};

TEST_F(BadInput, NullPointers) {
  hv_db* db = nullptr;
  ExpectFailure(hv_db_open(nullptr, nullptr, 0, &db), HV_E_ARGUMENT, "path");
  ExpectFailure(hv_db_open(SmallDb().c_str(), nullptr, 0, nullptr), HV_E_ARGUMENT, "db out");
  hv_calendar* cal = nullptr;
  ExpectFailure(hv_calendar_open(nullptr, "XX", nullptr, &cal), HV_E_ARGUMENT, "db");
  ExpectFailure(hv_calendar_open(db_, nullptr, nullptr, &cal), HV_E_ARGUMENT, "key");
  ExpectFailure(hv_calendar_open(db_, "XX", nullptr, nullptr), HV_E_ARGUMENT, "calendar out");
  EXPECT_EQ(cal, nullptr);
  const hv_day d = HvDay(2024, 1, 1);
  int32_t working = 7;
  ExpectFailure(hv_is_working_day(nullptr, d, &working), HV_E_ARGUMENT, "calendar");
  ExpectFailure(hv_is_working_day(cal_, d, nullptr), HV_E_ARGUMENT, "working");
  EXPECT_EQ(working, 7);
  ExpectFailure(hv_count(cal_, d, d, nullptr), HV_E_ARGUMENT, "counts");
  ExpectFailure(hv_add_working_days(cal_, d, 1, nullptr), HV_E_ARGUMENT, "add out");
  ExpectFailure(hv_adjust(cal_, d, HV_FOLLOWING, nullptr), HV_E_ARGUMENT, "adjust out");
  ExpectFailure(hv_next_working_day(cal_, d, nullptr), HV_E_ARGUMENT, "next out");
  ExpectFailure(hv_prev_working_day(cal_, d, nullptr), HV_E_ARGUMENT, "prev out");
  ExpectFailure(hv_norm_get(cal_, d, d, 40, nullptr), HV_E_ARGUMENT, "norm out");
  ExpectFailure(hv_special_days(cal_, d, d, "en", nullptr), HV_E_ARGUMENT, "list out");
  ExpectFailure(hv_calendar_info_get(cal_, nullptr), HV_E_ARGUMENT, "info out");
  hv_day days[1] = {d};
  int64_t offsets[1] = {1};
  ExpectFailure(hv_count_many(cal_, nullptr, days, 1, offsets), HV_E_ARGUMENT, "first array");
  ExpectFailure(hv_add_many(cal_, days, nullptr, 1, HV_UNADJUSTED, days), HV_E_ARGUMENT, "offsets");
  EXPECT_EQ(hv_count_many(cal_, nullptr, nullptr, 0, nullptr), HV_OK);  // nothing to do
  ExpectFailure(hv_day_from_ymd(2024, 1, 1, nullptr), HV_E_ARGUMENT, "ymd out");
  ExpectFailure(hv_days360(d, d, 1, 0, nullptr), HV_E_ARGUMENT, "days360 out");
}

TEST_F(BadInput, DaysOutsideTheRange) {
  int32_t working = 7;
  hv_day out = 5;
  hv_counts c{};
  c.working_days = 9;
  for (hv_day bad : {HV_DAY_MIN - 1, HV_DAY_MAX + 1, INT32_MIN, INT32_MAX}) {
    const std::string what = "day " + std::to_string(bad);
    ExpectFailure(hv_is_working_day(cal_, bad, &working), HV_E_ARGUMENT, what);
    ExpectFailure(hv_count(cal_, bad, 0, &c), HV_E_ARGUMENT, what);
    ExpectFailure(hv_count(cal_, 0, bad, &c), HV_E_ARGUMENT, what);
    ExpectFailure(hv_add_working_days(cal_, bad, 1, &out), HV_E_ARGUMENT, what);
    ExpectFailure(hv_adjust(cal_, bad, HV_FOLLOWING, &out), HV_E_ARGUMENT, what);
    int32_t y = 1, m = 1, dd = 1;
    ExpectFailure(hv_day_to_ymd(bad, &y, &m, &dd), HV_E_ARGUMENT, what);
    EXPECT_EQ(hv_weekday(bad), 0);
  }
  EXPECT_EQ(working, 7);
  EXPECT_EQ(out, 5);
  EXPECT_EQ(c.working_days, 9);
  // The ends of the range, and moves that would leave it.
  EXPECT_GE(hv_is_working_day(cal_, HV_DAY_MIN, &working), HV_OK);
  EXPECT_GE(hv_is_working_day(cal_, HV_DAY_MAX, &working), HV_OK);
  ExpectFailure(hv_add_working_days(cal_, HV_DAY_MAX - 3, 10, &out), HV_E_ARGUMENT, "past 9999");
  ExpectFailure(hv_add_working_days(cal_, HV_DAY_MIN + 3, -10, &out), HV_E_ARGUMENT, "before 0100");
  ExpectFailure(hv_next_working_day(cal_, HV_DAY_MAX, &out), HV_E_LIMIT, "after the last day");
  ExpectFailure(hv_prev_working_day(cal_, HV_DAY_MIN, &out), HV_E_LIMIT, "before the first day");
  EXPECT_EQ(out, 5);
  hv_day d = 0;
  ExpectFailure(hv_day_from_ymd(2023, 2, 29, &d), HV_E_ARGUMENT, "2023-02-29");
  ExpectFailure(hv_day_from_ymd(99, 12, 31, &d), HV_E_ARGUMENT, "year 99");
  ExpectFailure(hv_day_from_ymd(10000, 1, 1, &d), HV_E_ARGUMENT, "year 10000");
  EXPECT_EQ(hv_day_from_ymd(100, 1, 1, &d), HV_OK);
  EXPECT_EQ(d, HV_DAY_MIN);
  EXPECT_EQ(hv_day_from_ymd(9999, 12, 31, &d), HV_OK);
  EXPECT_EQ(d, HV_DAY_MAX);
}

TEST_F(BadInput, Conventions) {
  hv_day out = 5;
  for (hv_convention bad : {-1, 6, 1000}) {
    ExpectFailure(hv_adjust(cal_, HvDay(2024, 1, 6), bad, &out), HV_E_ARGUMENT,
                  "convention " + std::to_string(bad));
    hv_day from[1] = {HvDay(2024, 1, 6)};
    int64_t offsets[1] = {0};
    ExpectFailure(hv_add_many(cal_, from, offsets, 1, bad, &out), HV_E_ARGUMENT, "roll");
  }
  EXPECT_EQ(out, 5);
  hv_norm n{};
  ExpectFailure(hv_norm_get(cal_, 0, 10, -1, &n), HV_E_ARGUMENT, "negative hours");
}

// A caller's text in a message: at most a bounded prefix, valid UTF-8, on one line.
TEST_F(BadInput, MessagesQuoteABoundedPrefix) {
  const std::string huge(10'000'000, 'x');
  const std::string broken = "R\xff\xfe\nU";
  hv_calendar* cal = nullptr;
  hv_db* db = nullptr;
  hv_convention convention = 0;
  hv_day_kind kind = 0;
  const char* key = nullptr;
  struct Case {
    const char* what;
    std::function<hv_status(const char*)> call;
    hv_status want;
    size_t longest;  // a message's bytes at most: a key's quote is short, a path's as long as one
  };
  const Case cases[] = {
      {"key", [&](const char* t) { return hv_calendar_open(db_, t, nullptr, &cal); }, HV_E_NOT_FOUND, 400},
      {"find key", [&](const char* t) { return hv_db_find_key(db_, t, &key); }, HV_E_NOT_FOUND, 400},
      {"convention", [&](const char* t) { return hv_convention_from_name(t, &convention); }, HV_E_ARGUMENT, 400},
      {"day kind", [&](const char* t) { return hv_day_kind_from_name(t, &kind); }, HV_E_ARGUMENT, 400},
      {"path", [&](const char* t) { return hv_db_open(t, nullptr, 0, &db); }, HV_E_NOT_FOUND, 4500},
  };
  for (const Case& c : cases) {
    for (const std::string& text : {huge, broken}) {
      const std::string what = std::string(c.what) + " of " + std::to_string(text.size()) + " bytes";
      ExpectFailure(c.call(text.c_str()), c.want, what);
      const std::string message = hv_last_error();
      EXPECT_LT(message.size(), c.longest) << what;
      EXPECT_EQ(message.find('\n'), std::string::npos) << what;
      EXPECT_EQ(message.find("\xff"), std::string::npos) << what;
      if (text == huge) {
        EXPECT_NE(message.find("(10000000 bytes)"), std::string::npos) << message;
      }
    }
  }
  EXPECT_EQ(cal, nullptr);
  EXPECT_EQ(db, nullptr);
}

// A calendar keeps its database open: closing the handle it came from changes nothing.
TEST_F(BadInput, CalendarOutlivesItsDatabaseHandle) {
  hv_db* db = nullptr;
  ASSERT_EQ(hv_db_open(SmallDb().c_str(), nullptr, 0, &db), HV_OK) << hv_last_error();
  hv_calendar* cal = nullptr;
  ASSERT_EQ(hv_calendar_open(db, "XX", nullptr, &cal), HV_OK) << hv_last_error();
  hv_db_close(db);
  hv_counts mine{}, fixture{};
  ASSERT_EQ(hv_count(cal, HvDay(2020, 1, 1), HvDay(2030, 12, 31), &mine), HV_OK) << hv_last_error();
  ASSERT_EQ(hv_count(cal_, HvDay(2020, 1, 1), HvDay(2030, 12, 31), &fixture), HV_OK);
  EXPECT_EQ(mine.working_days, fixture.working_days);
  hv_day_list* list = nullptr;
  ASSERT_EQ(hv_special_days(cal, HvDay(2024, 1, 1), HvDay(2024, 12, 31), "en", &list), HV_OK);
  EXPECT_GT(list->count, 0u);
  hv_day_list_free(list);
  hv_calendar_close(cal);
  // Closing nothing is nothing.
  hv_calendar_close(nullptr);
  hv_db_close(nullptr);
  hv_day_list_free(nullptr);
}

// Counts at the ends of int64, and batch lengths no array can have, fail at once.
TEST_F(BadInput, CountsAndLengthsAtTheirExtremes) {
  const hv_day d = HvDay(2024, 1, 10);
  hv_day out = 5;
  for (int64_t n : {INT64_MAX, INT64_MIN, INT64_MAX / 2, INT64_MIN + 1, int64_t{1} << 40}) {
    ExpectFailure(hv_add_working_days(cal_, d, n, &out), HV_E_ARGUMENT, std::to_string(n));
    hv_day from[1] = {d};
    int64_t offsets[1] = {n};
    ExpectFailure(hv_add_many(cal_, from, offsets, 1, HV_UNADJUSTED, &out), HV_E_ARGUMENT,
                  "batch " + std::to_string(n));
  }
  EXPECT_EQ(out, 5);
  // Lengths whose arrays would not fit in memory: the arrays here hold one element, so any
  // read past it is a fault the sanitizers see.
  hv_day first[1] = {d}, last[1] = {d};
  int64_t working[1] = {-1};
  for (size_t n : {SIZE_MAX, SIZE_MAX / sizeof(int64_t) + 1, SIZE_MAX / 2}) {
    const std::string what = "length " + std::to_string(n);
    ExpectFailure(hv_count_many(cal_, first, last, n, working), HV_E_ARGUMENT, what);
    ExpectFailure(hv_add_many(cal_, first, working, n, HV_UNADJUSTED, last), HV_E_ARGUMENT, what);
  }
  EXPECT_EQ(working[0], -1);
  EXPECT_EQ(last[0], d);
}

// A batch whose output is its input answers as one with arrays apart.
TEST_F(BadInput, BatchesInPlace) {
  std::vector<hv_day> from, apart(40), in_place;
  std::vector<int64_t> offsets;
  for (int i = 0; i < 40; ++i) {
    from.push_back(HvDay(2024, 1, 1) + i * 3);
    offsets.push_back(i * 7 % 23 - 11);
  }
  in_place = from;
  ASSERT_EQ(hv_add_many(cal_, from.data(), offsets.data(), 40, HV_FOLLOWING, apart.data()), HV_OK);
  ASSERT_EQ(hv_add_many(cal_, in_place.data(), offsets.data(), 40, HV_FOLLOWING, in_place.data()), HV_OK);
  EXPECT_EQ(in_place, apart);
}

// Texts that are no UTF-8: a clear status, never a crash.
TEST_F(BadInput, BrokenUtf8) {
  hv_calendar* cal = nullptr;
  hv_db* db = nullptr;
  const char* key = nullptr;
  for (const char* text : {"X\xff", "\xc3", "\xed\xa0\x80", "\xf4\x90\x80\x80XX"}) {
    ExpectFailure(hv_calendar_open(db_, text, nullptr, &cal), HV_E_NOT_FOUND, "key");
    ExpectFailure(hv_db_find_key(db_, text, &key), HV_E_NOT_FOUND, "find key");
    ExpectFailure(hv_db_open((std::string("/nonexistent/") + text).c_str(), nullptr, 0, &db),
                  HV_E_NOT_FOUND, "path");
    hv_day_list* list = nullptr;
    const hv_status got = hv_special_days(cal_, HvDay(2024, 1, 1), HvDay(2024, 1, 31), text, &list);
    EXPECT_TRUE(got == HV_OK || got == HV_E_ARGUMENT) << got;
    if (list) {
      for (size_t i = 0; i < list->count; ++i) EXPECT_NE(list->days[i].name, nullptr);
    }
    hv_day_list_free(list);
  }
  EXPECT_EQ(cal, nullptr);
  EXPECT_EQ(db, nullptr);
  EXPECT_EQ(key, nullptr);
}

// A day outside the supported years anywhere in a longer batch, in either array, fails
// the batch and writes nothing.
TEST_F(BadInput, BatchDaysOutsideTheYearsAtEveryPlace) {
  const hv_day ok = HvDay(2024, 1, 10);
  for (const hv_day bad : {HV_DAY_MIN - 1, HV_DAY_MAX + 1, INT32_MIN, INT32_MAX}) {
    for (size_t at = 0; at < 9; ++at) {
      for (const bool inLast : {false, true}) {
        std::vector<hv_day> first(9, ok), last(9, ok + 30);
        (inLast ? last : first)[at] = bad;
        std::vector<int64_t> working(9, -1);
        const std::string what = "day " + std::to_string(bad) + " at " + std::to_string(at) +
                                 (inLast ? " of last" : " of first");
        ExpectFailure(hv_count_many(cal_, first.data(), last.data(), 9, working.data()),
                      HV_E_ARGUMENT, what);
        EXPECT_EQ(working, std::vector<int64_t>(9, -1)) << what;
      }
    }
  }
}

// A batch that fails on its last element writes none of the others.
TEST_F(BadInput, FailingBatchesWriteNothing) {
  const hv_day ok = HvDay(2024, 1, 10);
  hv_day first[3] = {ok, ok, HV_DAY_MAX + 1}, last[3] = {ok + 5, ok + 9, ok};
  int64_t working[3] = {-1, -1, -1};
  ExpectFailure(hv_count_many(cal_, first, last, 3, working), HV_E_ARGUMENT, "count_many");
  EXPECT_EQ(working[0], -1);
  EXPECT_EQ(working[1], -1);
  hv_day from[3] = {ok, ok, HV_DAY_MAX - 2};
  int64_t offsets[3] = {1, -1, 10};
  hv_day out[3] = {-1, -1, -1};
  ExpectFailure(hv_add_many(cal_, from, offsets, 3, HV_UNADJUSTED, out), HV_E_ARGUMENT, "add_many");
  EXPECT_EQ(out[0], -1);
  EXPECT_EQ(out[1], -1);
}

TEST_F(BadInput, WeekWithoutWorkingDays) {
  const uint8_t none[7] = {0, 0, 0, 0, 0, 0, 0};
  hv_calendar* cal = nullptr;
  ASSERT_EQ(hv_calendar_open(db_, "XX", none, &cal), HV_OK);
  hv_day out = 5;
  ExpectFailure(hv_add_working_days(cal, HvDay(2024, 1, 1), 3, &out), HV_E_LIMIT, "add");
  ExpectFailure(hv_adjust(cal, HvDay(2024, 1, 1), HV_NEAREST, &out), HV_E_LIMIT, "nearest");
  EXPECT_EQ(out, 5);
  hv_calendar_close(cal);
}

TEST(BadDatabases, MissingFile) {
  hv_db* db = nullptr;
  ExpectFailure(hv_db_open("/nonexistent/holidays.hdb", nullptr, 0, &db), HV_E_NOT_FOUND, "missing");
  EXPECT_EQ(db, nullptr);
}

TEST(BadDatabases, EncryptedWithAWrongPassword) {
  const std::string path = SmallDb("right horse");
  hv_db* db = nullptr;
  ExpectFailure(hv_db_open(path.c_str(), "wrong horse", 0, &db), HV_E_STORE, "wrong password");
  ExpectFailure(hv_db_open(path.c_str(), nullptr, 0, &db), HV_E_STORE, "no password");
  EXPECT_EQ(db, nullptr);
  ASSERT_EQ(hv_db_open(path.c_str(), "right horse", 0, &db), HV_OK) << hv_last_error();
  hv_calendar* cal = nullptr;
  ASSERT_EQ(hv_calendar_open(db, "XX", nullptr, &cal), HV_OK) << hv_last_error();
  int32_t working = 1;
  EXPECT_EQ(hv_is_working_day(cal, HvDay(2024, 1, 1), &working), HV_OK);
  EXPECT_EQ(working, 0);
  hv_calendar_close(cal);
  hv_db_close(db);
}

TEST(BadDatabases, DamagedFileWithTheCheck) {
  const std::string path = SmallDb();
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(0, std::ios::end);
    const std::streamoff size = f.tellg();
    ASSERT_GT(size, 4096 * 3);
    // Garbage over the pages after the first two: the schema stays readable.
    const std::vector<char> junk(static_cast<size_t>(size - 8192), '\x5a');
    f.seekp(8192);
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  hv_db* db = nullptr;
  ExpectFailure(hv_db_open(path.c_str(), nullptr, HV_OPEN_CHECK, &db), HV_E_STORE, "damaged");
  EXPECT_EQ(db, nullptr);
}

}  // namespace
}  // namespace hvtest
