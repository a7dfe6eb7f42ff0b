// Imported calendars, written as a source, read back, built, and checked row by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "day_math.h"
#include "db_io.h"
#include "db_test_support.h"
#include "importers.h"
#include "source_io.h"
#include "source_validate.h"

namespace hvcal::db {
namespace {

using hvtest::Rows;

const std::string kImport = HV_FIXTURES "/import/";

// Writes the imported source, reads it back as text, and builds a database from it.
std::string Build(const Source& imported, const hvtest::TempDir& dir) {
  WriteSource(imported, dir / "src");
  Problems problems;
  Source source = ReadSources({dir / "src"}, problems);
  ValidateSource(source, problems);
  for (const auto& p : problems) ADD_FAILURE() << p.at << ": " << p.what;
  WriteDatabase(source, dir / "holidays.hdb", "");
  return dir / "holidays.hdb";
}

// TDateTime 0 is 1899-12-30, Julian day 2415018.5.
const char* kExceptions =
    "SELECT date(ExcepDay + 2415018.5), ExceptTypeDay, ExceptCountry FROM HD_ExceptionsDay"
    " ORDER BY ExcepDay";
const char* kShortDays =
    "SELECT date(ShortDay + 2415018.5), ShortKind, ShortHours FROM HD_ShortDays ORDER BY ShortDay";
const char* kHolidays =
    "SELECT HolidaysDay, HolidaysMonth, HolidaysStartYear, HolidaysEndYear, HolidaysType"
    " FROM HD_Holidays ORDER BY HolidaysMonth, HolidaysDay, HolidaysStartYear";

TEST(ImportXmlCalendar, YearsAndLanguagesOfOneCountryBecomeOneSource) {
  Problems problems;
  Source imported = ImportXmlCalendar(
      {kImport + "calendar-2024-ru.xml", kImport + "calendar-2024-en.xml",
       kImport + "calendar-2025-ru.xml", kImport + "calendar-2025-en.xml"},
      {"Россия", "", ""}, problems);
  ASSERT_TRUE(problems.empty()) << problems[0].at << ": " << problems[0].what;
  hvtest::TempDir dir;
  hvtest::OpenDb db(Build(imported, dir));

  EXPECT_EQ(db("SELECT * FROM Country"), (Rows{{"RU", "Россия", "root", "2", "1111100"}}));
  // 1 and 2 January and 23 February in both years give one row each; 3 January is 2025's.
  EXPECT_EQ(db(kHolidays), (Rows{{"1", "1", "2024", "2025", "1"},
                                 {"2", "1", "2024", "2025", "1"},
                                 {"3", "1", "2025", "2025", "1"},
                                 {"23", "2", "2024", "2025", "1"}}));
  // The working Saturday (t=3), the day off moved to Monday (t=1 with f, and with h and f);
  // the shortened 22 February (t=2) gives no row.
  EXPECT_EQ(db(kExceptions), (Rows{{"2024-04-27", "1", "RU"},
                                   {"2024-04-29", "0", "RU"},
                                   {"2025-05-02", "0", "RU"}}));
  EXPECT_EQ(db("SELECT n.Lang, n.Caption FROM HD_HolidaysNotes n JOIN HD_Holidays h"
               " ON n.ref_other = h.guid WHERE h.HolidaysMonth = 2 ORDER BY n.Lang"),
            (Rows{{"en", "Defender of the Fatherland Day"}, {"ru", "День защитника Отечества"}}));
  EXPECT_EQ(db("SELECT n.Lang, n.Caption FROM HD_HolidaysNotes n JOIN HD_ExceptionsDay e"
               " ON n.ref_other = e.guid ORDER BY n.Lang"),
            (Rows{{"en", "New Year holidays"}, {"ru", "Новогодние каникулы"}}));
  EXPECT_EQ(db("SELECT count(*) FROM HD_HolidaysNotes"), (Rows{{"10"}}));
  EXPECT_EQ(db(kShortDays), (Rows{{"2024-02-22", "shortened", "1.0"}}));
  EXPECT_EQ(db("SELECT * FROM HD_Coverage"), (Rows{{"RU", "2024", "2025", "NULL"}}));
}

// The editions from 2024 on name no country; a working Saturday is t="2" (working and
// shortened on any day), as is a shortened weekday.
TEST(ImportXmlCalendar, AnEditionWithoutCountryTakesItFromTheCommandLine) {
  Problems problems;
  RegionInfo info;
  info.country = "by";
  Source imported = ImportXmlCalendar({kImport + "edition-2024-by.xml"}, info, problems);
  ASSERT_TRUE(problems.empty()) << problems[0].at << ": " << problems[0].what;
  hvtest::TempDir dir;
  hvtest::OpenDb db(Build(imported, dir));
  EXPECT_EQ(db("SELECT Sguid FROM Country"), (Rows{{"BY"}}));
  EXPECT_EQ(db(kExceptions), (Rows{{"2024-05-13", "0", "BY"}, {"2024-05-18", "1", "BY"}}));
  EXPECT_EQ(db(kShortDays), (Rows{{"2024-05-18", "shortened", "1.0"},
                                  {"2024-11-06", "shortened", "1.0"}}));
}

TEST(ImportXmlCalendar, TheCountryMustBeKnownAndAgree) {
  struct Case {
    const char* file;
    const char* country;  // --country
    const char* problem;
  } cases[] = {
      {"edition-2024-by.xml", "", "edition-2024-by.xml:2: the file names no country: give it with --country"},
      {"calendar-2024-ru.xml", "BY", "calendar-2024-ru.xml:2: country 'ru' disagrees with --country BY"},
  };
  for (const auto& c : cases) {
    Problems problems;
    RegionInfo info;
    info.country = c.country;
    Source imported = ImportXmlCalendar({kImport + c.file}, info, problems);
    ASSERT_EQ(problems.size(), 1u) << c.file;
    EXPECT_EQ(problems[0].at + ": " + problems[0].what, kImport + c.problem);
  }
}

TEST(ImportIcs, RecurringEventsBecomeHolidaysAndSingleOnesDaysOff) {
  Problems problems;
  Source imported = ImportIcs({kImport + "holidays.ics"}, "DE", "de", {}, problems);
  ASSERT_TRUE(problems.empty()) << problems[0].at << ": " << problems[0].what;
  hvtest::TempDir dir;
  hvtest::OpenDb db(Build(imported, dir));

  // Yearly without end; yearly until 2030 over two days (25 and 26 December).
  EXPECT_EQ(db(kHolidays), (Rows{{"3", "10", "1990", "9999", "1"},
                                 {"25", "12", "2000", "2030", "1"},
                                 {"26", "12", "2000", "2030", "1"}}));
  // A single day off; a single event over two days (DTEND is the day after the last).
  EXPECT_EQ(db(kExceptions), (Rows{{"2024-10-04", "0", "DE"},
                                   {"2025-05-31", "0", "DE"},
                                   {"2025-06-01", "0", "DE"}}));
  EXPECT_EQ(db("SELECT DISTINCT n.Lang, n.Caption FROM HD_HolidaysNotes n JOIN HD_ExceptionsDay e"
               " ON n.ref_other = e.guid WHERE e.ExcepDay > 45800"),
            (Rows{{"de", "Wahl, zwei freie Tage"}}));
  EXPECT_EQ(db("SELECT count(*) FROM HD_HolidaysNotes"), (Rows{{"6"}}));
}

TEST(ImportErrors, EachBadInputIsReportedAtItsLine) {
  struct Case {
    bool ics;
    const char* file;
    const char* first;  // the first problem, "file:line: what"
  } cases[] = {
      {false, "malformed.xml", "malformed.xml:8: Opening and ending tag mismatch: day line 7 and days"},
      {false, "unknown-t.xml", "unknown-t.xml:8: unknown t '4' (1 day off, 2 shortened, 3 working day)"},
      {false, "impossible-date.xml", "impossible-date.xml:4: d '02.29' is no day of 2025 (MM.DD)"},
      {true, "timed.ics",
       "timed.ics:11: event 'Office party' has a time of day; only all-day events "
       "(DTSTART;VALUE=DATE) are holidays"},
      {true, "unclosed.ics", "unclosed.ics:1: BEGIN:VCALENDAR is never ended"},
      {true, "malformed.ics",
       "malformed.ics:6: RRULE is not FREQ=YEARLY on the day of DTSTART: a movable holiday "
       "needs one event per year"},
  };
  for (const auto& c : cases) {
    Problems problems;
    std::string file = kImport + c.file;
    if (c.ics) {
      ImportIcs({file}, "DE", "en", {}, problems);
    } else {
      ImportXmlCalendar({file}, {}, problems);
    }
    ASSERT_FALSE(problems.empty()) << c.file;
    EXPECT_EQ(problems[0].at + ": " + problems[0].what, kImport + c.first);
  }
}

// One all-day event that is no holiday these tools take in, in a feed of its own: the
// problem stands on the line of the property at fault.
TEST(ImportIcs, EachEventThatIsNoHolidayIsReportedAtItsLine) {
  struct Case {
    const char* feed;
    const char* problem;  // "line: what"
  } cases[] = {
      {"hello\n", "1: no BEGIN:VCALENDAR: not an iCalendar file"},
      {"BEGIN:VTODO\nSUMMARY:Chores\nEND:VTODO\n",
       "1: the file holds something else than a VCALENDAR"},
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Day\nEND:VEVENT\nEND:VCALENDAR\n",
       "2: event 'Day' has no DTSTART"},
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Day\nDTSTART;VALUE=DATE:20240101\n"
       "DTEND:20240102T100000\nEND:VEVENT\nEND:VCALENDAR\n",
       "5: DTEND has a time of day, DTSTART has none"},
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Day\nDTSTART;VALUE=DATE:20240101\n"
       "DTEND;VALUE=DATE:20240101\nEND:VEVENT\nEND:VCALENDAR\n",
       "5: DTEND is not after DTSTART"},
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Day\nDTSTART;VALUE=DATE:20240101\n"
       "DURATION:PT5H\nEND:VEVENT\nEND:VCALENDAR\n",
       "5: DURATION of an all-day event must be whole days"},
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Day\nDTSTART;VALUE=DATE:20240101\n"
       "RRULE:FREQ=YEARLY\nRRULE:FREQ=YEARLY;COUNT=2\nEND:VEVENT\nEND:VCALENDAR\n",
       "5: more than one RRULE"},
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Day\nDTSTART;VALUE=DATE:20240101\n"
       "RRULE:FREQ=YEARLY;UNTIL=20231231\nEND:VEVENT\nEND:VCALENDAR\n",
       "5: RRULE ends before DTSTART"},
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Day\nDTSTART;VALUE=DATE:20240101\n"
       "RRULE:FREQ=YEARLY\nEXDATE;VALUE=DATE:20250101\nEND:VEVENT\nEND:VCALENDAR\n",
       "6: EXDATE and RDATE are not supported: give such years as events of their own"},
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Day\nDTSTART;VALUE=DATE:20240101\n"
       "RDATE;VALUE=DATE:20260101\nEND:VEVENT\nEND:VCALENDAR\n",
       "5: EXDATE and RDATE are not supported: give such years as events of their own"},
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:D\xff" "y\nDTSTART;VALUE=DATE:20240101\n"
       "END:VEVENT\nEND:VCALENDAR\n",
       "3: SUMMARY is not UTF-8"},
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Day\nDTSTART;VALUE=DATE:20240231\n"
       "END:VEVENT\nEND:VCALENDAR\n",
       "4: DTSTART 2024-2-31 is no day of the calendar"},
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Day\nDTSTART;VALUE=DATE:2024xx01\n"
       "END:VEVENT\nEND:VCALENDAR\n",
       "4: malformed: "},
      // The hours a working day loses, as hvcal's feeds mark them: within their bounds, on
      // one day.
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Short\nDTSTART:20240101T160000\n"
       "X-HVCAL-HOURS-CUT:abc\nEND:VEVENT\nEND:VCALENDAR\n",
       "5: X-HVCAL-HOURS-CUT 'abc' is no number of hours above 0 and at most 24"},
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Short\nDTSTART:20240101T160000\n"
       "X-HVCAL-HOURS-CUT:25\nEND:VEVENT\nEND:VCALENDAR\n",
       "5: X-HVCAL-HOURS-CUT '25' is no number of hours above 0 and at most 24"},
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Half\nDTSTART:20240101T130000\n"
       "X-HVCAL-PART-DAY:1\nEND:VEVENT\nEND:VCALENDAR\n",
       "5: X-HVCAL-PART-DAY '1' is no part of a day between 0 and 1"},
      {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Half\nDTSTART:20240101T130000\n"
       "RRULE:FREQ=YEARLY\nX-HVCAL-PART-DAY:0.5\nEND:VEVENT\nEND:VCALENDAR\n",
       "4: a shortened or part-day working day is one day, not repeated"},
  };
  for (const auto& c : cases) {
    hvtest::TempDir dir;
    const std::string file = dir / "feed.ics";
    std::ofstream(file, std::ios::binary) << c.feed;
    Problems problems;
    Source source = ImportIcs({file}, "DE", "en", {}, problems);
    ASSERT_EQ(problems.size(), 1u) << c.feed << (problems.empty() ? "" : problems[0].what);
    std::string got = problems[0].at + ": " + problems[0].what;
    const std::string want = file + ":" + c.problem;
    // libical words its own complaints: only their start is ours.
    if (want.ends_with("malformed: ")) got.resize(std::min(got.size(), want.size()));
    EXPECT_EQ(got, want) << c.feed;
    EXPECT_TRUE(source.regions[0].holidays.empty() && source.regions[0].exceptions.empty() &&
                source.regions[0].shortDays.empty());
  }
}

// hvcal's own feed marks a shortened day and a part-day day by the hours they lose: they come
// back as short days, the all-day events beside them as days off.
TEST(ImportIcs, TheHoursOffOfWorkingDaysBecomeShortDays) {
  const std::string feed =
      "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//x//y//EN\n"
      "BEGIN:VEVENT\nUID:a\nDTSTAMP:20240101T000000Z\nDTSTART:20240222T160000\n"
      "DTEND:20240222T170000\nSUMMARY:Eve\nX-HVCAL-HOURS-CUT:1\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:b\nDTSTAMP:20240101T000000Z\nDTSTART:20241224T130000\n"
      "DTEND:20241224T170000\nSUMMARY:Half\nX-HVCAL-PART-DAY:0.5\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:c\nDTSTAMP:20240101T000000Z\nDTSTART;VALUE=DATE:20240223\n"
      "DTEND;VALUE=DATE:20240224\nSUMMARY:Day\nEND:VEVENT\nEND:VCALENDAR\n";
  hvtest::TempDir dir;
  const std::string file = dir / "feed.ics";
  std::ofstream(file, std::ios::binary) << feed;
  Problems problems;
  Source source = ImportIcs({file}, "DE", "en", {}, problems);
  ASSERT_TRUE(problems.empty()) << problems[0].at << ": " << problems[0].what;
  const Region& r = source.regions[0];
  ASSERT_EQ(r.shortDays.size(), 2u);
  EXPECT_EQ(r.shortDays[0].date, DayValue(2024, 2, 22));
  EXPECT_FALSE(r.shortDays[0].partDay);
  EXPECT_EQ(r.shortDays[0].hours, 1.0);
  EXPECT_EQ(r.shortDays[1].date, DayValue(2024, 12, 24));
  EXPECT_TRUE(r.shortDays[1].partDay);
  EXPECT_EQ(r.shortDays[1].fraction, 0.5);
  ASSERT_EQ(r.exceptions.size(), 1u);
  EXPECT_EQ(r.exceptions[0].date, DayValue(2024, 2, 23));
}

}  // namespace
}  // namespace hvcal::db
