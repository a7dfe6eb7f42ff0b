// Input made to break the tools: each case is the smallest that once crashed, hung or
// was taken in silently, and now gives its clear problem.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "db_io.h"
#include "db_test_support.h"
#include "guarded_temp_file.h"
#include "importers.h"
#include "input_file.h"
#include "source_io.h"
#include "source_validate.h"

namespace hvcal::db {
namespace {

std::string Write(const std::string& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

std::string Joined(const Problems& problems) {
  std::string text;
  for (const auto& p : problems) text += p.at + ": " + p.what + "\n";
  return text;
}

Region Country(const std::string& key, const std::string& parent) {
  Region r;
  r.key = key;
  r.hasCountry = true;
  r.country = {"c:" + key, key, parent, key, 2, "1111100"};
  return r;
}

// Texts that made the key and language patterns recurse until the stack ran out.
TEST(HostileSource, HugeKeysAndLanguagesAreTooLong) {
  const std::string key(100000, 'A'), lang(200000, 'a');
  struct Case {
    const char* title;
    Source source;
    const char* what;  // the start of the one problem
  } cases[] = {
      {"a 100 KB key", {{Country(key, "root")}}, "key 'AAAA"},
      {"a 100 KB parent", {{Country("RU", key)}}, "parent 'AAAA"},
      {"a 200 KB language", {}, "language 'aaaa"},
  };
  cases[2].source.regions.push_back(Country("RU", "root"));
  cases[2].source.regions[0].names.push_back({"n:1", "ny", lang, "New Year"});
  for (const auto& c : cases) {
    Problems problems;
    ValidateSource(c.source, problems);
    ASSERT_EQ(problems.size(), 1u) << c.title << "\n" << Joined(problems).substr(0, 500);
    EXPECT_EQ(problems[0].what.rfind(c.what, 0), 0u) << c.title;
    EXPECT_LT(problems[0].what.size(), 200u) << c.title << ": the text is cut in the message";
  }
  EXPECT_TRUE(IsCountryKey("AA-" + std::string(kMaxKeyLength - 3, 'B')));
  EXPECT_FALSE(IsCountryKey("AA-" + std::string(kMaxKeyLength - 2, 'B')));
  for (const char* good : {"RU", "DE-BY", "DE-BY-A", "US-CA", "AB-12-C3"}) {
    EXPECT_TRUE(IsCountryKey(good)) << good;
  }
  for (const char* bad : {"", "R", "ru", "RU1", "RU-", "RU--BY", "-RU", "RU-by", "R1-X"}) {
    EXPECT_FALSE(IsCountryKey(bad)) << bad;
  }
  for (const char* good : {"ru", "pt-BR", "zh-Hant", "gsw-CH", "en-US-x1"}) {
    EXPECT_TRUE(IsLanguageCode(good)) << good;
  }
  for (const char* bad : {"", "e", "English", "EN", "en-", "en--US", "en-x", "en-abcdefghi", "en_US"}) {
    EXPECT_FALSE(IsLanguageCode(bad)) << bad;
  }
  EXPECT_TRUE(IsLanguageCode("zh-Hant-TW"));
  EXPECT_FALSE(IsLanguageCode("zh-" + std::string(kMaxLanguageLength, 'a')));
}

TEST(HostileSource, EveryKeyMustReachRoot) {
  struct Case {
    const char* title;
    std::vector<std::pair<std::string, std::string>> countries;  // key, parent
    std::vector<std::string> problems;
  } cases[] = {
      {"each the other's parent", {{"AA", "BB"}, {"BB", "AA"}},
       {"c:AA: parent 'BB' leads back to 'AA' (AA -> BB -> AA): every key must reach root",
        "c:BB: parent 'AA' leads back to 'BB' (BB -> AA -> BB): every key must reach root"}},
      {"a loop of three below a sound country",
       {{"AA", "root"}, {"AA-B", "AA-D"}, {"AA-C", "AA-B"}, {"AA-D", "AA-C"}},
       {"c:AA-B: parent 'AA-D' leads back to 'AA-B' (AA-B -> AA-D -> AA-C -> AA-B): every "
        "key must reach root",
        "c:AA-C: parent 'AA-B' leads back to 'AA-C' (AA-C -> AA-B -> AA-D -> AA-C): every "
        "key must reach root",
        "c:AA-D: parent 'AA-C' leads back to 'AA-D' (AA-D -> AA-C -> AA-B -> AA-D): every "
        "key must reach root"}},
      {"a child of a loop is reported with its own parent only",
       {{"AA", "BB"}, {"BB", "AA"}, {"CC", "AA"}},
       {"c:AA: parent 'BB' leads back to 'AA' (AA -> BB -> AA): every key must reach root",
        "c:BB: parent 'AA' leads back to 'BB' (BB -> AA -> BB): every key must reach root"}},
      {"a chain to root", {{"AA", "root"}, {"AA-B", "AA"}, {"AA-B-C", "AA-B"}}, {}},
  };
  for (const auto& c : cases) {
    Source source;
    for (const auto& [key, parent] : c.countries) source.regions.push_back(Country(key, parent));
    Problems problems;
    ValidateSource(source, problems);
    std::vector<std::string> got;
    for (const auto& p : problems) got.push_back(p.at + ": " + p.what);
    EXPECT_EQ(got, c.problems) << c.title;
  }
  // A long loop is named by its length; a chain of 100,000 keys is walked once.
  Source source;
  for (int k = 0; k < 7; ++k) {
    source.regions.push_back(Country("AA-" + std::to_string(k), "AA-" + std::to_string((k + 1) % 7)));
  }
  for (int k = 0; k < 100000; ++k) {
    source.regions.push_back(Country("BB-" + std::to_string(k),
                                     k == 0 ? "root" : "BB-" + std::to_string(k - 1)));
  }
  Problems problems;
  ValidateSource(source, problems);
  ASSERT_EQ(problems.size(), 7u);
  EXPECT_EQ(problems[6].what,
            "parent 'AA-0' leads back to 'AA-6' (a loop of 7 keys): every key must reach root");
}

// A source file that would block (a FIFO), never end (/dev/zero) or fill the memory.
TEST(HostileSource, OnlyRegularFilesOfBoundedSize) {
  struct Case {
    const char* title;
    void (*make)(const std::string& path);
    const char* what;
  } cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "is not a regular file"},
      {"a link to /dev/zero", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
       "is not a regular file"},
      {"a file one byte over the limit",
       [](const std::string& p) { ASSERT_EQ(truncate(Write(p, "").c_str(), kMaxInputBytes + 1), 0); },
       "is larger than 64 MiB"},
  };
  for (const auto& c : cases) {
    hvtest::TempDir dir;
    std::filesystem::create_directories(dir / "src/RU");
    Write(dir / "src/RU/country.csv", "key,parent,name,first_day,week\nRU,root,Russia,mon,1111100\n");
    c.make(dir / "src/RU/holidays.csv");
    Problems problems;
    ReadSources({dir / "src"}, problems);
    EXPECT_EQ(Joined(problems), dir / "src/RU/holidays.csv: " + c.what + "\n") << c.title;
    // The importers read their files the same way.
    problems.clear();
    ImportXmlCalendar({dir / "src/RU/holidays.csv"}, {}, problems);
    EXPECT_EQ(Joined(problems), dir / "src/RU/holidays.csv: " + c.what + "\n") << c.title;
    problems.clear();
    ImportIcs({dir / "src/RU/holidays.csv"}, "DE", "de", {}, problems);
    EXPECT_EQ(Joined(problems), dir / "src/RU/holidays.csv: " + c.what + "\n") << c.title;
  }
}

// An entity of 50,000 characters referred to 50,000 times once took minutes and gigabytes.
TEST(HostileXml, ADoctypeIsRefusedBeforeItsDeclarationsAreRead) {
  const std::string calendar =
      "<calendar year=\"2024\" lang=\"ru\" country=\"ru\"><days>"
      "<day d=\"01.01\" t=\"1\" h=\"&e;\"/></days></calendar>\n";
  for (const std::string& doctype : {
           std::string("<!DOCTYPE calendar [<!ENTITY e \"1\">]>\n"),
           std::string("<!DOCTYPE calendar [<!ENTITY e \"") + std::string(50000, 'x') +
               "\">]>\n",
           std::string("<!DOCTYPE calendar SYSTEM \"file:///etc/passwd\">\n"),
       }) {
    hvtest::TempDir dir;
    std::string file = Write(dir / "c.xml", "<?xml version=\"1.0\"?>\n" + doctype + calendar);
    Problems problems;
    Source source = ImportXmlCalendar({file}, {}, problems);
    EXPECT_EQ(Joined(problems),
              file + ":2: a DOCTYPE: production-calendar XML has no DTD (entities are not read)\n")
        << doctype.substr(0, 60);
    EXPECT_TRUE(source.regions.empty());
  }
}

std::string Ics(const std::string& event) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\nBEGIN:VEVENT\r\n"
         "UID:1@t\r\nDTSTAMP:20240101T000000Z\r\nDTSTART;VALUE=DATE:20240101\r\n" +
         event + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

TEST(HostileIcs, CountsDurationsAndLongLines) {
  const std::string longSummary(1 << 20, 's');
  struct Case {
    const char* title;
    std::string event;
    std::string problems;  // after "FILE:"
    std::vector<int> fromTo;  // of the one holiday, when there are no problems
  } cases[] = {
      {"a count to the end of int", "RRULE:FREQ=YEARLY;COUNT=2147483647\r\n", "", {2024, 9999}},
      {"a count to 9999 exactly", "RRULE:FREQ=YEARLY;COUNT=7976\r\n", "", {2024, 9999}},
      {"a count of one year", "RRULE:FREQ=YEARLY;COUNT=1\r\n", "", {2024, 2024}},
      {"a duration past the calendar", "DURATION:P3000000000D\r\n",
       "8: DURATION of 3000000000 days runs past 9999-12-31\n", {}},
      {"a duration in weeks past the calendar", "DURATION:P700000W\r\n",
       "8: DURATION of 4900000 days runs past 9999-12-31\n", {}},
      {"an event of millions of days", "DTEND;VALUE=DATE:99991231\r\nSUMMARY:Forever\r\n",
       "7: event 'Forever' lasts 2913173 days; a holiday of more than 366 days is refused\n", {}},
      {"an event of a year and a day", "DURATION:P367D\r\nSUMMARY:Long\r\n",
       "7: event 'Long' lasts 367 days; a holiday of more than 366 days is refused\n", {}},
      {"a summary of a megabyte", "RRULE:FREQ=YEARLY\r\nSUMMARY:" + longSummary + "\r\n", "",
       {2024, 9999}},
  };
  for (const auto& c : cases) {
    hvtest::TempDir dir;
    std::string file = Write(dir / "f.ics", Ics(c.event));
    Problems problems;
    Source source = ImportIcs({file}, "DE", "de", {}, problems);
    std::string want = c.problems.empty() ? "" : file + ":" + c.problems;
    EXPECT_EQ(Joined(problems), want) << c.title;
    if (c.fromTo.empty()) continue;
    ASSERT_EQ(source.regions.at(0).holidays.size(), 1u) << c.title;
    const HolidayRow& h = source.regions[0].holidays[0];
    EXPECT_EQ((std::vector<int>{h.from, h.to}), c.fromTo) << c.title;
  }
  hvtest::TempDir dir;
  Problems problems;
  Source source = ImportIcs({Write(dir / "f.ics", Ics(cases[std::size(cases) - 1].event))}, "DE", "de", {}, problems);
  ASSERT_EQ(source.regions.at(0).names.size(), 1u);
  EXPECT_EQ(source.regions[0].names[0].text, longSummary);
}

// SIGINT or SIGTERM during a build once left the temporary database behind.
TEST(HostileSignal, ATerminatedBuildLeavesNoTemporaryFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signal : {SIGINT, SIGTERM}) {
    hvtest::TempDir dir;
    EXPECT_EXIT(
        {
          GuardedTempFile temp(dir / ".holidays.hdb.XXXXXX");
          Write(temp.path(), "half a database");
          std::raise(signal);
        },
        testing::KilledBySignal(signal), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << strsignal(signal);
  }
  hvtest::TempDir dir;
  {
    GuardedTempFile temp(dir / ".x.XXXXXX");
    temp.RenameTo(dir / "x");
  }
  { GuardedTempFile dropped(dir / ".y.XXXXXX"); }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "x"));
}

}  // namespace
}  // namespace hvcal::db
