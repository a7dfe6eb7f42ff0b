// The hv_* questions against the day-by-day model of tests/support/hv_reference.h, on
// random databases, random weeks (the empty and the all-working week among them) and
// random days and periods; the batch forms against the scalar ones.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "hv_reference.h"
#include "hvcalendar/calendar.h"

namespace hvtest {
namespace {

constexpr unsigned kSeed = 20250117;
constexpr int kWindowFirst = 2014, kWindowLast = 2031;  // the model's classified years

FixtureDb RandomDb(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  FixtureDb db("XX");
  db.Country("XX", "Exland", "root", 2, "1111100").Country("YY", "Whyland", "root", 2, "1111110");
  int serial = 0;
  auto guid = [&](const char* kind) { return std::string(kind) + std::to_string(++serial); };
  const int base = HvDay(2019, 1, 1), span = HvDay(2026, 1, 1) - base;
  for (const char* country : {"XX", "YY"}) {
    db.ForCountry(country);
    // Now and then a record of the years covered, narrower or wider than the rows' years,
    // mostly provisional from one of them on.
    if (pick(0, 1) == 0) {
      const int first = pick(2016, 2024), last = first + pick(-1, 8);
      db.Coverage(first, last, pick(0, 2) == 0 ? 0 : pick(first, last + 1));
    }
    for (int i = pick(0, 12); i > 0; --i) {
      db.Holiday(guid("h"), pick(1, 28), pick(1, 12), pick(2017, 2026), pick(2017, 2027));
    }
    for (int i = pick(0, 40); i > 0; --i) {
      const double day = 25569.0 + base + pick(0, span - 1);
      const double time = pick(0, 2) == 0 ? 0.0 : pick(0, 86399) / 86400.0;
      db.Exception(guid("x"), day + time, pick(0, 1) == 1);
      if (pick(0, 6) == 0) db.Exception(guid("x"), day + pick(0, 86399) / 86400.0, pick(0, 1) == 1);
    }
    // Paid non-working days, on any kind of day; now and then two on one day.
    for (int i = pick(0, 2) == 0 ? pick(1, 30) : 0; i > 0; --i) {
      const double day = 25569.0 + base + pick(0, span - 1);
      db.PaidDay(guid("p"), day);
      if (pick(0, 8) == 0) db.PaidDay(guid("p"), day);
    }
  }
  return db;
}

// The week flags of bits (bit 0 Monday).
std::vector<uint8_t> WeekOf(unsigned bits) {
  std::vector<uint8_t> w(7);
  for (int i = 0; i < 7; ++i) w[i] = (bits >> i) & 1u;
  return w;
}

struct Subject {
  hv_calendar* cal;
  HvReference ref;
  std::string what;
};

// The status a question over [a, b] gets when it is answered: its notice flags.
hv_status Answered(const HvReference& ref, int32_t a, int32_t b) {
  const int32_t lo = std::min(a, b), hi = std::max(a, b);
  hv_status flags = HV_OK;
  if (!ref.Covered(lo, hi)) flags |= HV_OUTSIDE_DATA;
  if (ref.Provisional(lo, hi)) flags |= HV_PROVISIONAL;
  return flags;
}

void ExpectMessageFits(hv_status s) {
  if (s == HV_OK) {
    EXPECT_STREQ(hv_last_error(), "");
  } else {
    EXPECT_STRNE(hv_last_error(), "") << "status " << s;
  }
}

// A moved or adjusted day: the model's, with its status, or HV_E_LIMIT when there is none.
void ExpectDay(const Subject& s, hv_status got, hv_day out, std::optional<int32_t> want,
               int32_t from, const std::string& question) {
  SCOPED_TRACE(s.what + " " + question);
  if (!want) {
    EXPECT_EQ(got, HV_E_LIMIT);
    ExpectMessageFits(got);
    return;
  }
  ASSERT_GE(got, HV_OK) << hv_last_error();
  EXPECT_EQ(out, *want);
  EXPECT_EQ(got, Answered(s.ref, from, *want));
  ExpectMessageFits(got);
}

void CheckScalars(const Subject& s, std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int32_t lo = HvDay(2015, 6, 1), hi = HvDay(2030, 6, 1);
  for (int i = 0; i < 150; ++i) {
    const int32_t d = pick(lo, hi);
    const std::string at = "day " + std::to_string(d);
    int32_t working = -1;
    hv_status got = hv_is_working_day(s.cal, d, &working);
    EXPECT_EQ(got, Answered(s.ref, d, d)) << s.what << " " << at;
    EXPECT_EQ(working, s.ref.IsWorking(d) ? 1 : 0) << s.what << " " << at;
    ExpectMessageFits(got);

    const int32_t last = d + pick(-3, 800);
    hv_counts c{};
    got = hv_count(s.cal, d, last, &c);
    const hv_counts want = s.ref.Count(d, last);
    const std::string period = at + " .. " + std::to_string(last);
    EXPECT_EQ(got, last < d ? hv_status{HV_OK} : Answered(s.ref, d, last)) << s.what << " " << period;
    EXPECT_EQ(c.calendar_days, want.calendar_days) << s.what << " " << period;
    EXPECT_EQ(c.working_days, want.working_days) << s.what << " " << period;
    EXPECT_EQ(c.days_off, want.days_off) << s.what << " " << period;
    EXPECT_EQ(c.holidays, want.holidays) << s.what << " " << period;
    EXPECT_EQ(c.weeks, want.weeks) << s.what << " " << period;

    const int64_t n = pick(-30, 30);
    hv_day out = 0;
    got = hv_add_working_days(s.cal, d, n, &out);
    ExpectDay(s, got, out, s.ref.Add(d, n), d, at + " + " + std::to_string(n));

    for (hv_convention conv = HV_UNADJUSTED; conv <= HV_NEAREST; ++conv) {
      got = hv_adjust(s.cal, d, conv, &out);
      ExpectDay(s, got, out, s.ref.Adjust(d, conv), d, at + " convention " + std::to_string(conv));
    }
    got = hv_next_working_day(s.cal, d, &out);
    ExpectDay(s, got, out, s.ref.Next(d), d, at + " next");
    got = hv_prev_working_day(s.cal, d, &out);
    ExpectDay(s, got, out, s.ref.Prev(d), d, at + " prev");
  }
}

// The batch answers equal the scalar ones; the status is the first failure, else the
// notice flags of every answer together.
void CheckBatches(const Subject& s, std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const size_t n = static_cast<size_t>(pick(1, 300));
  std::vector<hv_day> first(n), last(n), from(n);
  std::vector<int64_t> offsets(n);
  for (size_t i = 0; i < n; ++i) {
    first[i] = pick(HvDay(2015, 6, 1), HvDay(2030, 6, 1));
    last[i] = first[i] + pick(-3, 2000);
    from[i] = pick(HvDay(2015, 6, 1), HvDay(2030, 6, 1));
    offsets[i] = pick(-25, 25);
  }
  auto combine = [](hv_status& total, hv_status one) {
    if (total < HV_OK) return;
    total = one < HV_OK ? one : total | one;
  };

  std::vector<int64_t> working(n, -1), wantWorking(n);
  hv_status want = HV_OK;
  for (size_t i = 0; i < n; ++i) {
    hv_counts c{};
    combine(want, hv_count(s.cal, first[i], last[i], &c));
    wantWorking[i] = c.working_days;
  }
  EXPECT_EQ(hv_count_many(s.cal, first.data(), last.data(), n, working.data()), want) << s.what;
  EXPECT_EQ(working, wantWorking) << s.what;

  for (hv_convention roll : {HV_UNADJUSTED, HV_FOLLOWING, HV_PRECEDING, HV_MODIFIED_PRECEDING}) {
    std::vector<hv_day> out(n, 0), wantOut(n, 0);
    want = HV_OK;
    for (size_t i = 0; i < n && want >= HV_OK; ++i) {
      hv_day rolled = 0;
      combine(want, hv_adjust(s.cal, from[i], roll, &rolled));
      wantOut[i] = rolled;
      if (want >= HV_OK && offsets[i] != 0) {
        combine(want, hv_add_working_days(s.cal, rolled, offsets[i], &wantOut[i]));
      }
    }
    const hv_status got = hv_add_many(s.cal, from.data(), offsets.data(), n, roll, out.data());
    EXPECT_EQ(got, want) << s.what << " roll " << roll;
    if (want >= HV_OK) {
      EXPECT_EQ(out, wantOut) << s.what << " roll " << roll;
    }
  }
}

TEST(HvDifferential, RandomDatabasesWeeksAndDays) {
  std::mt19937 rng(kSeed);
  for (int round = 0; round < 12; ++round) {
    const FixtureDb db = RandomDb(rng);
    const std::string path = db.Write() + "holidays.hdb";
    hv_db* h = nullptr;
    ASSERT_EQ(hv_db_open(path.c_str(), nullptr, 0, &h), HV_OK) << hv_last_error();
    std::vector<unsigned> weeks = {0x00, 0x7F, 0x1F,
                                   std::uniform_int_distribution<unsigned>(0, 127)(rng)};
    for (const char* key : {"XX", "yy"}) {
      for (size_t w = 0; w <= weeks.size(); ++w) {
        // The last round keeps the key's own week.
        const bool own = w == weeks.size();
        const std::vector<uint8_t> flags = own ? WeekOf(key[0] == 'X' ? 0x1F : 0x3F) : WeekOf(weeks[w]);
        bool week[7];
        for (int i = 0; i < 7; ++i) week[i] = flags[i] != 0;
        hv_calendar* cal = nullptr;
        ASSERT_EQ(hv_calendar_open(h, key, own ? nullptr : flags.data(), &cal), HV_OK)
            << hv_last_error();
        const std::string country = key[0] == 'X' ? "XX" : "YY";
        Subject s{cal, HvReference(db, country, week, kWindowFirst, kWindowLast),
                  "round " + std::to_string(round) + " key " + key + " week " +
                      std::to_string(own ? 999u : weeks[w])};
        CheckScalars(s, rng);
        CheckBatches(s, rng);
        hv_calendar_close(cal);
      }
    }
    hv_db_close(h);
  }
}

// Periods that cross an edge of the data by a day or two, with holidays on the edges'
// own days (2020-01-01 a Wednesday, 2021-12-31 a Friday), and the days around them: the
// counts and flags of the days within the data and beyond it, each alone and in a batch.
TEST(HvDifferential, PeriodsAcrossTheEdgesOfTheData) {
  FixtureDb db("XX");
  db.Country("XX", "Exland", "root", 2, "1111100");
  db.ForCountry("XX").Holiday("h1", 1, 1, 2020, 2021).Holiday("h2", 31, 12, 2020, 2021);
  for (const int provisionalFrom : {0, 2021}) {
    FixtureDb copy = db;
    copy.Coverage(2020, 2021, provisionalFrom);
    hv_db* h = nullptr;
    ASSERT_EQ(hv_db_open((copy.Write() + "holidays.hdb").c_str(), nullptr, 0, &h), HV_OK);
    hv_calendar* cal = nullptr;
    ASSERT_EQ(hv_calendar_open(h, "XX", nullptr, &cal), HV_OK);
    const bool week[7] = {true, true, true, true, true, false, false};
    const HvReference ref(copy, "XX", week, kWindowFirst, kWindowLast);
    std::vector<hv_day> firsts, lasts;
    std::vector<int64_t> wantWorking;
    hv_status wantBatch = HV_OK;
    for (const hv_day edge : {HvDay(2020, 1, 1), HvDay(2021, 12, 31)}) {
      for (int i = -3; i <= 3; ++i) {
        const std::string at = "provisional " + std::to_string(provisionalFrom) + " day " + std::to_string(edge + i);
        int32_t working = -1;
        EXPECT_EQ(hv_is_working_day(cal, edge + i, &working), Answered(ref, edge + i, edge + i)) << at;
        EXPECT_EQ(working, ref.IsWorking(edge + i) ? 1 : 0) << at;
        for (int j = i; j <= 3; ++j) {
          const std::string period = at + " .. " + std::to_string(edge + j);
          hv_counts c{};
          const hv_status got = hv_count(cal, edge + i, edge + j, &c);
          const hv_counts want = ref.Count(edge + i, edge + j);
          EXPECT_EQ(got, Answered(ref, edge + i, edge + j)) << period;
          EXPECT_EQ(c.working_days, want.working_days) << period;
          EXPECT_EQ(c.holidays, want.holidays) << period;
          EXPECT_EQ(c.days_off, want.days_off) << period;
          firsts.push_back(edge + i);
          lasts.push_back(edge + j);
          wantWorking.push_back(want.working_days);
          wantBatch |= Answered(ref, edge + i, edge + j);
        }
      }
    }
    std::vector<int64_t> working(firsts.size(), -1);
    EXPECT_EQ(hv_count_many(cal, firsts.data(), lasts.data(), firsts.size(), working.data()), wantBatch);
    EXPECT_EQ(working, wantWorking);
    hv_calendar_close(cal);
    hv_db_close(h);
  }
}

// The years of the data are those the rows reach, and the info says them.
TEST(HvDifferential, CoveredYearsAreTheRowsYears) {
  std::mt19937 rng(kSeed + 1);
  for (int round = 0; round < 6; ++round) {
    const FixtureDb db = RandomDb(rng);
    hv_db* h = nullptr;
    ASSERT_EQ(hv_db_open((db.Write() + "holidays.hdb").c_str(), nullptr, 0, &h), HV_OK);
    hv_calendar* cal = nullptr;
    ASSERT_EQ(hv_calendar_open(h, "XX", nullptr, &cal), HV_OK);
    const bool week[7] = {true, true, true, true, true, false, false};
    const HvReference ref(db, "XX", week, kWindowFirst, kWindowLast);
    hv_calendar_info info{};
    ASSERT_EQ(hv_calendar_info_get(cal, &info), HV_OK);
    if (ref.HasRows()) {
      EXPECT_EQ(info.first_year, ref.RowsFirstYear());
      EXPECT_EQ(info.last_year, ref.RowsLastYear());
    } else {
      EXPECT_LT(info.last_year, info.first_year);
    }
    EXPECT_STREQ(info.key, "XX");
    EXPECT_STREQ(info.name, "Exland");
    EXPECT_EQ(info.has_short_days, 0);
    hv_calendar_close(cal);
    hv_db_close(h);
  }
}

}  // namespace
}  // namespace hvtest
