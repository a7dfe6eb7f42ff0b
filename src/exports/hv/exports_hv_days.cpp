// hv_*: the days of a period with their kinds and names, and the working-time norms.
#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "base/text.h"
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
};
struct ListBlock {
  hv_day_list list;  // first: the host's pointer is the block's
  ListStorage* storage;
};

// Names in a language with a fallback: the language asked, the country's own, English,
// then the row's key.
class Namer {
 public:
  Namer(const hv_calendar& c, const char* lang) : c_(c) {
    chain_.push_back(lang && *lang ? lang : "en");  // none asks for English
  }

  std::string Name(uint32_t key) {
    if (!loaded_) Load();
    for (const auto& table : tables_) {
      if (!(*table)[key].empty()) return hv::ToUtf8((*table)[key]);
    }
    return hv::ToUtf8(c_.calendar->Key(key));
  }

 private:
  void Load() {
    loaded_ = true;
    std::call_once(c_.mainLanguageOnce, [&] {
      c_.mainLanguage = hv::store::MainLanguageOf(*c_.module, c_.calendar->Rows().keys);
    });
    if (!c_.mainLanguage.empty()) chain_.push_back(c_.mainLanguage);
    chain_.push_back("en");
    std::vector<std::string> seen;
    for (const std::string& lang : chain_) {
      if (std::find(seen.begin(), seen.end(), lang) != seen.end()) continue;
      seen.push_back(lang);
      tables_.push_back(c_.calendar->Names(hv::FromUtf8(lang)));
    }
  }

  const hv_calendar& c_;
  std::vector<std::string> chain_;
  bool loaded_ = false;
  std::vector<std::shared_ptr<const hv::core::NameTable>> tables_;
};

const hv::core::ShortDayRow* ShortDayOn(const hv::core::Calendar& cal, Day d) {
  const auto& rows = cal.Rows().shortDays;
  auto it = std::lower_bound(rows.begin(), rows.end(), d,
                             [](const hv::core::ShortDayRow& r, Day x) { return r.day < x; });
  return it != rows.end() && it->day == d ? &*it : nullptr;
}

// The first transfer row of a kind on a day.
std::optional<uint32_t> TransferKeyOn(const hv::core::Calendar& cal, bool working, Day d) {
  std::optional<uint32_t> key;
  cal.ForEachTransfer(working, d, d, [&](const hv::core::TransferRow& t, bool) {
    if (!key) key = t.key;
  });
  return key;
}

// One day as the list shows it; `special` tells whether it is other than a plain day of
// its week.
hv_day_info Describe(const hv_calendar& c, Day d, Namer& namer, ListStorage& storage,
                     bool& special) {
  const hv::core::Calendar& cal = *c.calendar;
  const bool byWeek = c.week.IsWorking(d), holiday = cal.CountingHoliday(d),
             workTransfer = cal.WorkingTransfer(d), offTransfer = cal.OffTransfer(d);
  hv_day_info info{};
  info.day = DayOut(d);
  info.working = cal.IsWorking(d, c.week) ? 1 : 0;
  std::optional<uint32_t> key;
  if (offTransfer) {
    info.kind = HV_KIND_TRANSFERRED_OFF;
    key = TransferKeyOn(cal, false, d);
  } else if (workTransfer && (!byWeek || holiday)) {
    info.kind = HV_KIND_TRANSFERRED_WORK;
    key = TransferKeyOn(cal, true, d);
  } else if (holiday) {
    info.kind = HV_KIND_HOLIDAY;
    key = cal.HolidayKeyOn(d);
  } else {
    info.kind = byWeek ? HV_KIND_WORKING : HV_KIND_WEEKEND;
    if (workTransfer) key = TransferKeyOn(cal, true, d);
  }
  if (const hv::core::ShortDayRow* s = ShortDayOn(cal, d); s && info.working) {
    if (s->partDay) {
      info.part_day = s->fraction;
    } else {
      info.shortened = 1;
      info.hours_cut = s->hours;
    }
    if (!key) key = s->key;
  }
  special = key.has_value() || info.kind == HV_KIND_HOLIDAY;
  if (key) {
    storage.texts.push_back(namer.Name(*key));
    info.name = storage.texts.back().c_str();
    storage.texts.push_back(hv::ToUtf8(cal.Key(*key)));
    info.row_key = storage.texts.back().c_str();
  } else {
    info.name = "";
    info.row_key = "";
  }
  return info;
}

hv_status MakeList(const hv_calendar* cal, hv_day first, hv_day last, const char* lang,
                   bool specialOnly, hv_day_list** out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_day_list*& result = Need(out, "out");
    const Day a = DayArg(first, "first"), b = DayArg(last, "last");
    auto storage = std::make_unique<ListStorage>();
    Namer namer(c, lang);
    for (Day d = a; d <= b; d = hv::core::AddDays(d, 1)) {
      bool special = false;
      hv_day_info info = Describe(c, d, namer, *storage, special);
      if (special || !specialOnly) storage->days.push_back(info);
    }
    auto block = std::make_unique<ListBlock>();
    block->list.count = storage->days.size();
    block->list.days = storage->days.empty() ? nullptr : storage->days.data();
    block->storage = storage.release();
    result = &block.release()->list;
    hv_status status = HV_OK;
    if (b >= a) {
      const int ya = hv::core::YearOf(a), yb = hv::core::YearOf(b);
      if (c.lastYear < c.firstYear || ya < c.firstYear || yb > c.lastYear) {
        status = hv::exports::OutsideData("the period reaches outside the holiday data of " +
                                          c.key.key);
      }
    }
    return status;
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
    if (!(week_hours >= 0 && week_hours <= 168)) {
      hv::Fail(hv::ErrorKind::Argument, "week hours must lie from 0 to 168");
    }
    const unsigned perWeek = c.week.WorkingDaysPerWeek();
    const double dayHours = perWeek ? week_hours / perWeek : 0.0;
    norm = hv_norm{};
    norm.without_short_days = c.calendar->Rows().hasShortDays ? 0 : 1;
    if (b < a) return HV_OK;
    norm.working_days = c.calendar->CountWorking(a, b, c.week);
    double hours = static_cast<double>(norm.working_days) * dayHours;
    const auto& rows = c.calendar->Rows().shortDays;
    auto it = std::lower_bound(rows.begin(), rows.end(), a,
                               [](const hv::core::ShortDayRow& r, Day x) { return r.day < x; });
    for (; it != rows.end() && it->day <= b; ++it) {
      if (!c.calendar->IsWorking(it->day, c.week)) continue;
      if (it->partDay) {
        hours -= it->fraction * dayHours;
      } else {
        ++norm.shortened_days;
        hours -= std::min(it->hours, dayHours);
      }
    }
    // Hours to a tenth of a minute: no binary fraction shows up in a norm.
    norm.hours = std::round(hours * 600.0) / 600.0;
    const int ya = hv::core::YearOf(a), yb = hv::core::YearOf(b);
    if (c.lastYear < c.firstYear || ya < c.firstYear || yb > c.lastYear) {
      return hv::exports::OutsideData("the period reaches outside the holiday data of " +
                                      c.key.key);
    }
    return HV_OK;
  });
}

}
