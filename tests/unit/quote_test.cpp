// How a message quotes a caller's text: bounded, cut between characters, valid UTF-8, one line.
#include <gtest/gtest.h>

#include <string>

#include "base/quote.h"

namespace {

TEST(Quoted, WorkedExamples) {
  struct Case {
    std::string text;
    size_t limit;
    std::string want;
  };
  const Case cases[] = {
      {"RU", 64, "'RU'"},
      {"", 64, "''"},
      {"abcdef", 6, "'abcdef'"},
      {"abcdefg", 6, "'abcdef\u2026' (7 bytes)"},
      // "жж" is 4 bytes: a cut after 3 keeps only the whole first letter.
      {"\u0436\u0436x", 3, "'\u0436\u2026' (5 bytes)"},
      {"\u0436\u0436", 4, "'\u0436\u0436'"},
      {"a\nb\tc", 64, "'a\\x0ab\\x09c'"},
      {"\xff\xfe", 64, "'\\xff\\xfe'"},
      {"\xc3", 64, "'\\xc3'"},                // a character cut short
      {"\xc0\xaf", 64, "'\\xc0\\xaf'"},       // overlong '/'
      {"\xed\xa0\x80", 64, "'\\xed\\xa0\\x80'"},  // a surrogate
      {"\xf4\x90\x80\x80", 64, "'\\xf4\\x90\\x80\\x80'"},  // past U+10FFFF
      {"\xf0\x9f\x98\x80", 64, "'\xf0\x9f\x98\x80'"},
  };
  for (const Case& c : cases) EXPECT_EQ(hv::Quoted(c.text, c.limit), c.want) << c.want;
}

TEST(Quoted, AHugeTextGivesAShortQuote) {
  const std::string huge(10'000'000, 'x');
  EXPECT_EQ(hv::Quoted(huge), "'" + std::string(64, 'x') + "\u2026' (10000000 bytes)");
}

}  // namespace
