// hv_*: the days of a period with their kinds and names, and the working-time norms.
#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "base/text.h"
#include "core/day_names.h"
#include "core/working_norm.h"
#include "exports/hv/handles.h"

using hv::core::Day;
using hv::exports::DayArg;
using hv::exports::DayOut;
using hv::exports::HvGuarded;
using hv::exports::Need;

namespace {

// A list and everything its pointers reach, freed together.
struct ListStorage {
  std::vector<hv_day_info> days;
  std::deque<std::string> texts;
  std::u16string lang;  // asked
  // The names of each calendar a list reads rows of (a joint calendar's members, a
  // layer's base), each read once for the list.
  std::map<const hv::core::CalendarView*, hv::core::DayNames> names;

  hv::core::DayNames& NamesOf(const hv::core::CalendarView& view) {
    return names.try_emplace(&view, view, lang).first->second;
  }
  const char* Keep(std::string text) {
    texts.push_back(std::move(text));
    return texts.back().c_str();
  }
};
struct ListBlock {
  hv_day_list list;  // first: the host's pointer is the block's
  ListStorage* storage;
};

// The name and row key of day d of c (`day` its description), each found in the calendar
// whose row it is: a layer's day of its base in the base, a joint calendar's in every member
// whose day has a row ("name; name", row keys "key+key"). Both empty for a plain day.
void NameDay(const hv_calendar& c, Day d, const hv::core::DayInfo& day, ListStorage& storage,
             std::string& name, std::string& row) {
  if (!c.members.empty()) {
    std::vector<std::string> seen;
    for (const auto& m : c.members) {
      std::string one, key;
      NameDay(*m, d, m->view.Describe(d), storage, one, key);
      if (key.empty()) continue;
      if (std::find(seen.begin(), seen.end(), one) == seen.end()) {
        name += (name.empty() ? "" : "; ") + one;
        seen.push_back(one);
      }
      row += (row.empty() ? "" : "+") + key;
    }
    return;
  }
  if (c.base && day.member == 0) {
    NameDay(*c.base, d, c.base->view.Describe(d), storage, name, row);
    return;
  }
  if (!day.row) return;
  name = hv::ToUtf8(storage.NamesOf(c.view).Of(*day.row));
  row = hv::ToUtf8(c.view.Compiled().Key(*day.row));
}

// One day as the list shows it, its texts kept in the list's storage.
hv_day_info DayInfoOut(const hv_calendar& c, Day d, const hv::core::DayInfo& day,
                       ListStorage& storage) {
  hv_day_info info{};
  info.day = DayOut(d);
  info.kind = hv::exports::KindOut(day.kind);
  info.working = day.working ? 1 : 0;
  info.shortened = day.shortened ? 1 : 0;
  info.hours_cut = day.hoursCut;
  info.part_day = day.partDay;
  std::string name, row;
  NameDay(c, d, day, storage, name, row);
  info.name = name.empty() ? "" : storage.Keep(std::move(name));
  info.row_key = row.empty() ? "" : storage.Keep(std::move(row));
  return info;
}

std::string PeriodNotice(const hv::NoticeParts& p) {
  return "the period reaches outside the holiday data of " + std::string(p.Key());
}

// The notices of a period that holds days: past the covered years, provisional.
hv_status PeriodCoverage(const hv_calendar& c, Day a, Day b) {
  if (b < a) return HV_OK;
  return hv::exports::Notices(hv::exports::NoticeFlags(c.view, a, b), PeriodNotice, c);
}

hv_status MakeList(const hv_calendar* cal, hv_day first, hv_day last, const char* lang,
                   bool specialOnly, hv_day_list** out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_day_list*& result = Need(out, "out");
    const Day a = DayArg(first, "first"), b = DayArg(last, "last");
    auto storage = std::make_unique<ListStorage>();
    storage->lang = hv::FromUtf8(lang ? lang : "");
    for (Day d = a; d <= b; d = hv::core::AddDays(d, 1)) {
      const hv::core::DayInfo day = c.view.Describe(d);
      if (day.Special() || !specialOnly) {
        storage->days.push_back(DayInfoOut(c, d, day, *storage));
      }
    }
    auto block = std::make_unique<ListBlock>();
    block->list.count = storage->days.size();
    block->list.days = storage->days.empty() ? nullptr : storage->days.data();
    block->storage = storage.release();
    result = &block.release()->list;
    return PeriodCoverage(c, a, b);
  });
}

}  // namespace

extern "C" {

HV_API hv_status hv_special_days(const hv_calendar* cal, hv_day first, hv_day last,
                                 const char* lang, hv_day_list** out) {
  return MakeList(cal, first, last, lang, true, out);
}

HV_API hv_status hv_all_days(const hv_calendar* cal, hv_day first, hv_day last, const char* lang,
                             hv_day_list** out) {
  return MakeList(cal, first, last, lang, false, out);
}

HV_API void hv_day_list_free(hv_day_list* list) {
  if (!list) return;
  ListBlock* block = reinterpret_cast<ListBlock*>(list);
  delete block->storage;
  delete block;
}

HV_API hv_status hv_norm_get(const hv_calendar* cal, hv_day first, hv_day last, double week_hours,
                             hv_norm* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_norm& norm = Need(out, "out");
    const Day a = DayArg(first, "first"), b = DayArg(last, "last");
    const hv::core::WorkingNorm got = hv::core::NormOf(c.view, a, b, week_hours);
    norm.working_days = got.workingDays;
    norm.shortened_days = got.shortenedDays;
    norm.hours = got.hours;
    norm.without_short_days = got.withoutShortDays ? 1 : 0;
    return PeriodCoverage(c, a, b);
  });
}

}
