// The resident set after every key of the shipped database is compiled (a count of a year
// for each, with one and then two week masks). Prints the figures; judges nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.h"
#include "resident_set.h"

namespace {

struct Keys {
  std::vector<std::u16string> items;
  HVStringList List() {
    return {this, [](void* self) { static_cast<Keys*>(self)->items.clear(); },
            [](void* self, const char16_t* text, int32_t length) {
              static_cast<Keys*>(self)->items.emplace_back(text, static_cast<size_t>(length));
            }};
  }
};

// Every country key and, below each, its sub-regions.
std::vector<std::u16string> AllKeys() {
  Keys names, countries;
  HVStringList n = names.List(), c = countries.List();
  getCountres(&n, &c);
  std::vector<std::u16string> all = countries.items;
  for (size_t i = 0; i < all.size(); ++i) {
    Keys subNames, subKeys;
    HVStringList sn = subNames.List(), sk = subKeys.List();
    getCountresSubject(all[i].c_str(), &sn, &sk);
    for (auto& k : subKeys.items) all.push_back(k);
  }
  return all;
}

long CountEvery(const std::vector<std::u16string>& keys, TWorkWeekMask week) {
  long failed = 0;
  for (const auto& key : keys) {
    HVCalcOptions o{};
    o.country = key.c_str();
    o.CalcFirstDay = 1;
    o.CalcType = HV_CALC_CALENDAR;
    o.FirstDayOfWeek = 2;
    HVRResultCalc r{};
    CalcTwoDays(o, week, &r, hvtest::MakeDay(2024, 1, 1), hvtest::MakeDay(2024, 12, 31));
    if (HVLastError() != 0) ++failed;
    HVFreeResultCalc(&r);
  }
  return failed;
}

}  // namespace

int main() {
  const long start = hvbench::RssKiB();
  SetDBFile(hvtest::U16(HV_SHIPPED_DB_DIR).c_str());
  createHVModul();
  const std::vector<std::u16string> keys = AllKeys();
  const long opened = hvbench::RssKiB();
  const long failed = CountEvery(keys, {{1, 1, 1, 1, 1, 0, 0}});
  const long oneMask = hvbench::RssKiB();
  CountEvery(keys, {{1, 1, 1, 1, 1, 1, 0}});
  const long twoMasks = hvbench::RssKiB();
  std::printf("keys %zu (failed %ld)\nRSS KiB: at start %ld, module open %ld, every key "
              "compiled (one mask) %ld, with a second mask %ld\n",
              keys.size(), failed, start, opened, oneMask, twoMasks);
  FreeHVModul();
  return 0;
}
