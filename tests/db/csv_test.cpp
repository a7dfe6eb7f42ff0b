// The CSV reader against the writer on random records: every field comes back, and every
// record knows the line it starts on, across quoted line breaks and skipped empty lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "csv.h"
#include "utf8.h"

namespace hvcal::db {
namespace {

TEST(Csv, RandomRecordsSurviveTheRoundTripWithTheirLines) {
  std::mt19937 rng(20241222);
  const std::vector<std::string> pieces{"a", "Zz", ",", "\"", "\n", "\r\n", " ", "é", "1"};
  for (int round = 0; round < 200; ++round) {
    std::vector<std::vector<std::string>> records;
    std::vector<int> lines;
    std::string text;
    int line = 1;
    int width = 1 + static_cast<int>(rng() % 4);
    for (int r = 0; r < 1 + static_cast<int>(rng() % 6); ++r) {
      while (rng() % 4 == 0) {  // empty lines between records are skipped
        text += "\n";
        ++line;
      }
      std::vector<std::string> record;
      for (int f = 0; f < width; ++f) {
        std::string field;
        for (int k = static_cast<int>(rng() % 4); k > 0; --k) field += pieces[rng() % pieces.size()];
        record.push_back(field);
      }
      std::string encoded = CsvLine(record);
      lines.push_back(line);
      line += static_cast<int>(std::count(encoded.begin(), encoded.end(), '\n'));
      text += encoded;
      records.push_back(record);
    }
    CsvTable table = ParseCsv(text);
    ASSERT_TRUE(table.errors.empty()) << text;
    ASSERT_EQ(table.records.size(), records.size()) << text;
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(table.records[i].fields, records[i]) << text;
      EXPECT_EQ(table.records[i].line, lines[i]) << text;
    }
  }
}

TEST(Csv, ByteOrderMarkAndCrLfLineEnds) {
  CsvTable table = ParseCsv("\xEF\xBB\xBFkey,name\r\n\r\nRU,\"Rus\r\nsia\"\r\n");
  ASSERT_TRUE(table.errors.empty());
  ASSERT_EQ(table.records.size(), 2u);
  EXPECT_EQ(table.records[0].fields, (std::vector<std::string>{"key", "name"}));
  EXPECT_EQ(table.records[1].fields, (std::vector<std::string>{"RU", "Rus\r\nsia"}));
  EXPECT_EQ(table.records[1].line, 3);
}

TEST(Csv, MalformedRecordsAreReportedOnTheirLineAndTheRestIsRead) {
  struct Case {
    const char* text;
    int line;
    const char* what;
  } cases[] = {
      {"a,b\nx,\"y\"z\nc,d\n", 2, "text after a closing quote"},
      {"a,b\nx,y\"z\nc,d\n", 2, "a quote inside an unquoted field"},
      {"a,b\nc,d\n\"open,\n\nrest\n", 3, "a quoted field that is not closed (opened on line 3)"},
  };
  for (const auto& c : cases) {
    CsvTable table = ParseCsv(c.text);
    ASSERT_EQ(table.errors.size(), 1u) << c.text;
    EXPECT_EQ(table.errors[0].line, c.line) << c.text;
    EXPECT_EQ(table.errors[0].what, c.what) << c.text;
    EXPECT_EQ(table.records.front().fields, (std::vector<std::string>{"a", "b"}));
  }
  EXPECT_EQ(ParseCsv("a,b\nx,\"y\"z\nc,d\n").records.back().fields,
            (std::vector<std::string>{"c", "d"}));
}

}  // namespace
}  // namespace hvcal::db

namespace hvcal::db {
namespace {

TEST(Utf8, WellFormedTextOnly) {
  for (const char* good : {"", "RU", "Новый год", "€", "\xF0\x9F\x8E\x84", "\xF4\x8F\xBF\xBF"}) {
    EXPECT_TRUE(IsUtf8(good)) << good;
  }
  for (const char* bad : {"\xCD\xEE\xE2\xFB\xE9",  // Windows-1251
                          "\xC0\xAF", "\xE0\x80\xAF",  // overlong
                          "\xED\xA0\x80",              // a surrogate
                          "\xF4\x90\x80\x80",          // past U+10FFFF
                          "\xE2\x82", "a\x80"}) {      // cut short, a lone continuation
    EXPECT_FALSE(IsUtf8(bad)) << bad;
  }
}

}  // namespace
}  // namespace hvcal::db
