// What the database knows: countries and their sub-regions, a country's week, its holiday
// rows by kind, and the languages of the descriptions. Each reads the rows whole under the
// module's lock and hands them back, so that no lock is held while a host's list takes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "store/module.h"

namespace hv::store {

// The texts a walk hands to its lists, in order (list 0 or 1), and the error that ended it.
// `opened` is false when the query itself failed: then nothing is to be cleared either.
struct ListWalk {
  bool opened = false;
  std::vector<std::pair<int, std::u16string>> adds;
  std::optional<Error> error;
};

ListWalk ReadCountries(Module& m);                                   // names 0, keys 1
ListWalk ReadSubCountries(Module& m, std::u16string_view parentKey);  // names 0, keys 1
ListWalk ReadDescriptionLanguages(Module& m);                         // list 0

struct CountryOptions {
  int32_t firstDayInWeek;
  bool workDays[7];
};
// None when the key has no row.
std::optional<CountryOptions> ReadCountryOptions(Module& m, std::u16string_view key);

// The holiday rows of a key: all, then of kinds "0" to "3"; `reached` of them were counted
// before an error (thrown after the record is filled up to there).
struct HolidayRowCounts {
  int32_t counts[5] = {};
  int reached = 0;
  std::optional<Error> error;
};
HolidayRowCounts ReadHolidayRowCounts(Module& m, std::u16string_view key);

}  // namespace hv::store
