// What the two interface fuzzers share: a reader of their input as a stream of values, and
// the small database with damaged rows they both run on (a NULL day, a fractional month, a
// text year, a rule whose years run backwards, two rules on one day, a half-day exception).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fixture_db.h"

namespace hvfuzz {

// Reads the input as a stream of values; zeros once it runs out.
class ValueReader {
 public:
  ValueReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  template <class T>
  T Take() {
    T value{};
    const size_t n = std::min(sizeof value, size_ - at_);
    std::memcpy(&value, data_ + at_, n);
    at_ += n;
    return value;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The directory of the damaged database (written once; holidays.hdb inside it).
inline const std::string& DamagedDatabaseDir() {
  static const std::string dir = [] {
    hvtest::FixtureDb db("XX");
    db.Country("XX", "Xland", "root", 2, "1111100")
        .Holiday("h1", 1, 1, 2000, 2030).Holiday("h2", 29, 2, 2000, 2030)
        .Holiday("h3", 8, 3, 2020, 2010).Holiday("h4", 1, 1, 2000, 2030)
        .Exception("x1", hvtest::MakeDay(2024, 4, 27), true)
        .Exception("x2", hvtest::MakeDay(2024, 4, 29) + 0.5, false)
        .Exception("x3", hvtest::MakeDay(2024, 4, 29), true)
        .Note("h1", "en", "New Year").Note("x1", "en", "Working Saturday")
        .Sql("INSERT INTO HD_Holidays (guid, HolidaysDay, HolidaysMonth, HolidaysCountry, "
             "HolidaysStartYear, HolidaysEndYear, HolidaysType) "
             "VALUES ('bad', NULL, 3.5, 'XX', 2001, 'x', '1')");
    return db.Write();
  }();
  return dir;
}

}  // namespace hvfuzz
