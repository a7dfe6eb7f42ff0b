#include "core/day_names.h"

#include <algorithm>

namespace hv::core {

DayNames::DayNames(const CalendarView& view, std::u16string_view asked)
    : view_(view), asked_(asked.empty() ? std::u16string_view(u"en") : asked) {}

std::u16string_view DayNames::Of(uint32_t row) {
  for (size_t level = 0; const NameTable* table = Table(level); ++level) {
    if (const std::u16string_view name = table->At(row); !name.empty()) return name;
  }
  return view_.Compiled().Key(row);
}

const NameTable* DayNames::Table(size_t level) {
  while (tables_.size() <= level && stage_ < 4) {
    std::u16string lang;
    if (stage_ == 0) lang = asked_;
    if (stage_ == 1) lang = asked_.substr(0, asked_.find_first_of(u"-_"));
    if (stage_ == 2) lang = view_.CountryLanguage();
    if (stage_ == 3) lang = u"en";
    ++stage_;
    if (lang.empty() || std::find(seen_.begin(), seen_.end(), lang) != seen_.end()) continue;
    seen_.push_back(lang);
    tables_.push_back(view_.Compiled().Names(lang));
  }
  return level < tables_.size() ? tables_[level].get() : nullptr;
}

}  // namespace hv::core
