// Compiled calendars made in memory from rows written in the test: no database file.
//
//   MemoryCalendar ru;
//   ru.Holiday("newyear", 1, 1, 2024, 2025).WorkingTransfer("sat", Ymd(2024, 4, 27));
//   CalendarView view(ru.Build(), WeekMask::FromPattern("1111100"));
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/calendar.h"
#include "core/calendar_rows.h"
#include "core/name_source.h"

namespace hvtest {

inline hv::core::Day Ymd(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  return sys_days{year{y} / month{m} / day{d}};
}

// Names by row key and language; "" for a key without a name in a language.
class MemoryNames : public hv::core::NameSource {
 public:
  void Add(const std::u16string& key, const std::u16string& lang, const std::u16string& name) {
    names_[{key, lang}] = name;
  }
  hv::core::NameTable Load(const hv::core::KeyPool& keys, std::u16string_view lang) const override {
    hv::core::NameTable table(keys.size());
    for (uint32_t k = 0; k < keys.size(); ++k) {
      auto it = names_.find({std::u16string(keys[k]), std::u16string(lang)});
      if (it != names_.end()) table.Set(k, it->second);
    }
    ++loads;
    return table;
  }
  mutable int loads = 0;  // languages loaded

 private:
  std::map<std::pair<std::u16string, std::u16string>, std::u16string> names_;
};

class MemoryCalendar {
 public:
  MemoryCalendar() : names_(std::make_shared<MemoryNames>()) {}

  MemoryCalendar& Holiday(const std::u16string& key, int day, int month, int fromYear, int toYear) {
    hv::core::HolidayRow row{};
    row.key = rows_.keys.Add(key);
    row.counting.rule = hv::core::HolidayRule{fromYear, toYear, day, month};
    rows_.holidays.push_back(row);
    return *this;
  }
  MemoryCalendar& WorkingTransfer(const std::u16string& key, hv::core::Day d) {
    rows_.workingTransfers.push_back({rows_.keys.Add(key), d, Serial(d)});
    return *this;
  }
  MemoryCalendar& OffTransfer(const std::u16string& key, hv::core::Day d) {
    rows_.offTransfers.push_back({rows_.keys.Add(key), d, Serial(d)});
    return *this;
  }
  // A pre-holiday day shortened by `hours`; days are to be added in their order.
  MemoryCalendar& ShortDay(const std::u16string& key, hv::core::Day d, double hours) {
    rows_.shortDays.push_back({rows_.keys.Add(key), d, false, hours, 0.0});
    rows_.hasShortDays = true;
    return *this;
  }
  // A day of which `fraction` is off.
  MemoryCalendar& PartDay(const std::u16string& key, hv::core::Day d, double fraction) {
    rows_.shortDays.push_back({rows_.keys.Add(key), d, true, 0.0, fraction});
    rows_.hasShortDays = true;
    return *this;
  }
  MemoryCalendar& Covering(int firstYear, int lastYear) {
    rows_.coverage = hv::core::Coverage{firstYear, lastYear, 0};
    return *this;
  }
  // A week in force from one day to another instead of the one given to the view.
  MemoryCalendar& Week(hv::core::Day from, hv::core::Day to, unsigned bits) {
    rows_.weeks.push_back({from, to, bits});
    return *this;
  }
  MemoryCalendar& Name(const std::u16string& key, const std::u16string& lang,
                       const std::u16string& name) {
    names_->Add(key, lang, name);
    return *this;
  }

  const MemoryNames& Names() const { return *names_; }
  std::shared_ptr<const hv::core::Calendar> Build() const {
    return std::make_shared<const hv::core::Calendar>(rows_, names_,
                                                      hv::core::Reach::CoveredYears);
  }

 private:
  // The stored value of a transfer: days since 1899-12-30.
  static double Serial(hv::core::Day d) {
    return static_cast<double>((d - Ymd(1899, 12, 30)).count());
  }

  hv::core::CalendarRows rows_;
  std::shared_ptr<MemoryNames> names_;
};

}  // namespace hvtest
