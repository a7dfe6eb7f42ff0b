// hv_*: the days of a period with their kinds and names, and the working-time norms.
#include <deque>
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
};
struct ListBlock {
  hv_day_list list;  // first: the host's pointer is the block's
  ListStorage* storage;
};

// A joint calendar's day names every member's reason: "name; name", row keys "key+key".
void JointNames(const hv_calendar& c, Day d, hv_day_info& info, ListStorage& storage) {
  std::string name, rows;
  for (const auto& m : c.members) {
    const hv::core::DayInfo day = m->view.Describe(d);
    if (!day.row) continue;
    hv::core::DayNames names(m->view, storage.lang);
    const std::string one = hv::ToUtf8(names.Of(*day.row));
    if (name.find(one) == std::string::npos) name += (name.empty() ? "" : "; ") + one;
    rows += (rows.empty() ? "" : "+") + hv::ToUtf8(m->view.Compiled().Key(*day.row));
  }
  storage.texts.push_back(std::move(name));
  info.name = storage.texts.back().c_str();
  storage.texts.push_back(std::move(rows));
  info.row_key = storage.texts.back().c_str();
}

// One day as the list shows it, its texts kept in the list's storage.
hv_day_info DayInfoOut(const hv_calendar& c, Day d, const hv::core::DayInfo& day,
                       hv::core::DayNames& names, ListStorage& storage) {
  hv_day_info info{};
  info.day = DayOut(d);
  info.kind = hv::exports::KindOut(day.kind);
  info.working = day.working ? 1 : 0;
  info.shortened = day.shortened ? 1 : 0;
  info.hours_cut = day.hoursCut;
  info.part_day = day.partDay;
  if (c.base && day.member == 0) {
    // A day of the base's, named as the base names it.
    hv::core::DayNames below(c.base->view, storage.lang);
    const hv_day_info named = DayInfoOut(*c.base, d, c.base->view.Describe(d), below, storage);
    info.name = named.name;
    info.row_key = named.row_key;
  } else if (!c.members.empty()) {
    JointNames(c, d, info, storage);
  } else if (day.row) {
    storage.texts.push_back(hv::ToUtf8(names.Of(*day.row)));
    info.name = storage.texts.back().c_str();
    storage.texts.push_back(hv::ToUtf8(c.view.Compiled().Key(*day.row)));
    info.row_key = storage.texts.back().c_str();
  } else {
    info.name = "";
    info.row_key = "";
  }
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
    hv::core::DayNames names(c.view, hv::FromUtf8(lang ? lang : ""));
    for (Day d = a; d <= b; d = hv::core::AddDays(d, 1)) {
      const hv::core::DayInfo day = c.view.Describe(d);
      if (day.Special() || !specialOnly) {
        storage->days.push_back(DayInfoOut(c, d, day, names, *storage));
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
