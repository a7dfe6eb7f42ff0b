// The C++ API of calendar.hpp: the classic questions, errors as exceptions with their
// status, answers outside the data, move-only handles, and batches equal to single calls.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "fixture_db.h"
#include "hvcalendar/calendar.hpp"

namespace hvtest {
namespace {

using namespace std::chrono;
using hvcalendar::Calendar;
using hvcalendar::Database;
using hvcalendar::Status;

static_assert(!std::is_copy_constructible_v<Database> && !std::is_copy_assignable_v<Database>);
static_assert(!std::is_copy_constructible_v<Calendar> && !std::is_copy_assignable_v<Calendar>);
static_assert(std::is_nothrow_move_constructible_v<Database> &&
              std::is_nothrow_move_constructible_v<Calendar>);

// The status of the exception body throws, or none.
template <class Body>
std::optional<Status> Thrown(Body&& body, std::string* message = nullptr) {
  try {
    body();
  } catch (const hvcalendar::Error& e) {
    if (message) *message = e.what();
    return e.status();
  }
  return std::nullopt;
}

std::string SmallDb() {
  FixtureDb db("XX");
  db.Country("XX", "Exland", "root", 2, "1111100").Holiday("h1", 1, 1, 2020, 2030)
      .Holiday("h2", 8, 3, 2020, 2030).Note("h1", "en", "New Year");
  db.Exception("x1", MakeDay(2024, 3, 9), true);
  return db.Write() + "holidays.hdb";
}

TEST(CppCalendar, HandlesMoveAndOutliveTheirDatabase) {
  std::optional<Calendar> kept;
  {
    Database db(SmallDb());
    Database moved = std::move(db);
    kept.emplace(moved, "xx");
    Calendar other(moved, "XX", {true, true, true, true, true, true, false});
    Calendar taken = std::move(other);
    EXPECT_TRUE(taken.IsWorkingDay(2024y / March / 2));  // a Saturday, working in this week
    EXPECT_EQ(moved.Keys().size(), 1u);
    EXPECT_EQ(moved.Keys()[0].name, "Exland");
    EXPECT_EQ(moved.Languages(), std::vector<std::string>{"en"});
  }
  EXPECT_FALSE(kept->IsWorkingDay(2024y / January / 1));
  EXPECT_TRUE(kept->IsWorkingDay(2024y / March / 9));  // a Saturday worked by transfer
  EXPECT_EQ(kept->Info().key, "XX");
  EXPECT_EQ(kept->Info().first_year, 2020);
  EXPECT_EQ(kept->Info().last_year, 2030);
}

TEST(CppCalendar, ErrorsCarryTheirStatus) {
  std::string message;
  EXPECT_EQ(Thrown([] { Database("/nonexistent/holidays.hdb"); }), Status::not_found);
  Database db(SmallDb());
  EXPECT_EQ(Calendar(db, "exland").Info().key, "XX");  // a name finds its key
  EXPECT_EQ(Thrown([&] { Calendar(db, "Exlandia"); }, &message), Status::not_found);
  EXPECT_NE(message.find("XX"), std::string::npos) << message;
  Calendar xx(db, "XX");
  EXPECT_EQ(Thrown([&] { xx.IsWorkingDay(sys_days{10000y / January / 1}); }), Status::argument);
  EXPECT_EQ(Thrown([&] { xx.Adjust(2024y / January / 1, hvcalendar::Convention{9}); }),
            Status::argument);
  Calendar none(db, "XX", {false, false, false, false, false, false, false});
  EXPECT_EQ(Thrown([&] { none.AddWorkingDays(2024y / January / 1, 5); }), Status::limit);
}

TEST(CppCalendar, OutsideTheDataAnswersOrRaises) {
  Database db(SmallDb());
  Calendar answer(db, "XX");
  EXPECT_TRUE(answer.Covers(2024y / January / 1, 2030y / December / 31));
  EXPECT_FALSE(answer.Covers(2031y / January / 1));
  const hvcalendar::Counts c = answer.Count(2031y / January / 1, 2031y / January / 31);
  EXPECT_TRUE(c.outside_data);
  EXPECT_EQ(c.working_days, 23);
  EXPECT_FALSE(answer.Count(2024y / January / 1, 2024y / January / 31).outside_data);
  EXPECT_TRUE(answer.IsWorkingDay(2031y / January / 1));  // only the week counts there

  Calendar raise(db, "XX", hvcalendar::OutsideData::raise);
  EXPECT_EQ(Thrown([&] { raise.IsWorkingDay(2031y / January / 1); }), Status::outside_data);
  EXPECT_EQ(Thrown([&] { raise.Holidays(2031); }), Status::outside_data);
  EXPECT_EQ(raise.Holidays(2024).size(), 3u);  // two holidays and the transfer

  // The notice comes with every answer outside the data, whatever returns it.
  std::vector<std::string> notices;
  answer.OnOutsideData([&](const std::string& m) { notices.push_back(m); });
  answer.NextWorkingDay(2030y / December / 31);
  answer.Holidays(2024);
  answer.AddWorkingDays(2019y / December / 31, 1);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_NE(notices[0].find("2020 to 2030"), std::string::npos) << notices[0];
  Calendar moved = std::move(answer);
  moved.IsWorkingDay(2040y / January / 1);
  EXPECT_EQ(notices.size(), 3u);
}

TEST(CppCalendar, BatchesEqualSingleCalls) {
  Database db(SmallDb());
  Calendar xx(db, "XX");
  std::vector<sys_days> first, last, from;
  std::vector<int64_t> offsets;
  for (int i = 0; i < 200; ++i) {
    first.push_back(sys_days{2023y / January / 1} + days{i * 7});
    last.push_back(first.back() + days{i % 50});
    from.push_back(sys_days{2024y / February / 20} + days{i % 30});
    offsets.push_back(i % 21 - 10);
  }
  const std::vector<int64_t> counts = xx.CountMany(first, last);
  const std::vector<sys_days> moved =
      xx.AddMany(from, offsets, hvcalendar::Convention::modified_following);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(counts[i], xx.Count(first[i], last[i]).working_days) << i;
    const sys_days rolled = xx.Adjust(from[i], hvcalendar::Convention::modified_following);
    EXPECT_EQ(moved[i], offsets[i] ? xx.AddWorkingDays(rolled, offsets[i]) : rolled) << i;
  }
  EXPECT_EQ(Thrown([&] { xx.CountMany(first, std::span<const sys_days>(last).first(3)); }),
            Status::argument);
}

TEST(CppCalendar, Days360) {
  EXPECT_EQ(hvcalendar::Days360(2024y / January / 31, 2024y / March / 31, true), 60);
}

#ifdef HV_HAVE_SHIPPED_DB
// The questions of the header's comment, with the answers it gives.
TEST(CppCalendar, ClassicQuestionsOnTheShippedData) {
  Database db(HV_SHIPPED_DB);
  Calendar ru(db, "RU");
  EXPECT_FALSE(ru.IsWorkingDay(2024y / May / 1));
  EXPECT_TRUE(ru.IsWorkingDay(2024y / April / 27));
  EXPECT_EQ(ru.Count(2024y / January / 1, 2024y / December / 31).working_days, 248);
  EXPECT_EQ(ru.CountYear(2024).working_days, 248);
  EXPECT_EQ(ru.AddWorkingDays(2025y / January / 1, -1), sys_days{2024y / December / 28});
  const sys_days today = floor<days>(system_clock::now());
  const sys_days due = ru.AddWorkingDays(today, 20);
  EXPECT_TRUE(ru.IsWorkingDay(due));
  EXPECT_EQ(ru.Count(today + days{1}, due).working_days, 20);

  bool newYear = false;
  for (const hvcalendar::DayInfo& d : ru.Holidays(2025, "ru")) {
    if (d.day == sys_days{2025y / January / 1}) {
      newYear = true;
      EXPECT_EQ(d.kind, hvcalendar::DayKind::holiday);
      EXPECT_FALSE(d.name.empty());
    }
  }
  EXPECT_TRUE(newYear);
  EXPECT_DOUBLE_EQ(ru.YearNorm(2024, 40).hours, 1979);
  EXPECT_DOUBLE_EQ(ru.YearNorm(2024, 36).hours, 1780.6);
  EXPECT_EQ(ru.YearNorm(2024).shortened_days, 5);

  Calendar by(db, "de-by");
  EXPECT_EQ(by.AddWorkingDays(2025y / December / 24, 10), sys_days{2026y / January / 13});
  Calendar us(db, "US");
  EXPECT_EQ(us.PrevWorkingDay(2024y / December / 1), sys_days{2024y / November / 29});
}
#endif

}  // namespace
}  // namespace hvtest
