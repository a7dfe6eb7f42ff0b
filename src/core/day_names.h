// The names of a calendar's rows for a host, with a fallback: the language asked, its base
// language ("fr" for "fr-FR"), the country's own, English, then the row's key. One list (or
// one question) at a time.
//
//   DayNames names(view, u"de");
//   names.Of(*view.Describe(day).row);   // "Tag der Arbeit", or "Праздник", or the key
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar_view.h"
#include "core/name_source.h"

namespace hv::core {

class DayNames {
 public:
  // No language asks for English first.
  DayNames(const CalendarView& view, std::u16string_view asked);

  // Valid while this object lives. Throws what the names' source throws.
  std::u16string_view Of(uint32_t row);

 private:
  // The level-th table of the chain, or nullptr past its end. Each level is read only when
  // a name is missing in the ones before: finding the country's own language scans the
  // names of every row, which most lists never need.
  const NameTable* Table(size_t level);

  const CalendarView& view_;
  std::u16string asked_;
  int stage_ = 0;  // 0 the language asked, 1 its base, 2 the country's own, 3 English, 4 done
  std::vector<std::u16string> seen_;
  std::vector<std::shared_ptr<const NameTable>> tables_;
};

}  // namespace hv::core
