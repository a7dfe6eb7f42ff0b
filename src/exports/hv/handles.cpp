#include "exports/hv/handles.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>

#include "base/text.h"
#include "exports/hv/key_search.h"

namespace {

// The rows of every part, each key once whatever the case of its letters (as hv_calendar_open
// finds keys): the last part's row of it.
template <class Row>
std::vector<Row> UnionOf(const std::vector<std::shared_ptr<hv::exports::DbContents>>& parts,
                         const std::vector<Row>& (hv::exports::DbContents::*rows)()) {
  std::map<std::string, const Row*> latest;
  for (const auto& p : parts) {
    for (const Row& r : ((*p).*rows)()) latest[hv::exports::InCapitals(r.key)] = &r;
  }
  std::vector<Row> out;
  out.reserve(latest.size());
  for (const auto& [key, row] : latest) out.push_back(*row);
  std::sort(out.begin(), out.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
  return out;
}

}  // namespace

hv::exports::DbContents::DbContents(std::shared_ptr<hv::store::Module> opened)
    : module(std::move(opened)) {
  hv::store::PrepareMarketList(*module);
  if (!hv::store::KeysReadLater(*module)) Keys();
}

const std::vector<hv::store::KeyRow>& hv::exports::DbContents::Keys() {
  std::lock_guard<std::mutex> hold(keysLock);
  if (!keys) {
    keys = parts.empty() ? hv::store::ReadKeys(*module) : UnionOf(parts, &DbContents::Keys);
  }
  return *keys;
}

const hv::store::KeyRow* hv::exports::DbContents::FindKey(const std::string& typed) {
  if (parts.empty()) {
    const std::string upper = hv::exports::InCapitals(typed);
    std::lock_guard<std::mutex> hold(keysLock);
    if (auto it = keysFound.find(upper); it != keysFound.end()) return &it->second;
    // A key spelled otherwise, or written twice, is left to the whole list.
    if (!keys) {
      if (std::optional<hv::store::KeyRow> row = hv::store::ReadOneKey(*module, upper)) {
        return &keysFound.try_emplace(upper, std::move(*row)).first->second;
      }
    }
  }
  return hv::exports::FindKey(Keys(), typed);
}

const std::vector<hv::store::MarketInfo>& hv::exports::DbContents::Markets() {
  std::call_once(marketsOnce, [this] {
    if (parts.empty()) {
      markets = hv::store::ReadMarkets(*module);
      tzVersion = hv::store::ReadTzVersion(*module);
      return;
    }
    markets = UnionOf(parts, &DbContents::Markets);
    for (auto it = parts.rbegin(); it != parts.rend() && tzVersion.empty(); ++it) {
      tzVersion = (*it)->TzVersion();
    }
  });
  return markets;
}

const std::string& hv::exports::DbContents::TzVersion() {
  Markets();
  return tzVersion;
}

const std::vector<std::string>& hv::exports::DbContents::Languages() {
  std::call_once(languagesOnce, [this] {
    if (parts.empty()) {
      languages = hv::store::ReadLanguages(*module);
      return;
    }
    std::set<std::string> all;
    for (const auto& p : parts) all.insert(p->Languages().begin(), p->Languages().end());
    languages.assign(all.begin(), all.end());
  });
  return languages;
}

std::shared_ptr<hv::exports::DbContents> hv_db::Listed() {
  if (below.empty()) return Current();
  std::vector<std::shared_ptr<hv::exports::DbContents>> parts;
  for (const auto& b : below) parts.push_back(b->Current());
  parts.push_back(Current());
  std::lock_guard<std::mutex> hold(listedLock);
  if (listed && listed->parts == parts) return listed;
  auto made = std::make_shared<hv::exports::DbContents>();
  made->module = parts.back()->module;
  made->parts = std::move(parts);
  if (listed) listedBefore.push_back(std::move(listed));
  listed = std::move(made);
  return listed;
}

std::shared_ptr<hv::exports::DbContents> hv_db::Current() {
  std::lock_guard<std::mutex> hold(lock);
  return current;
}

bool hv_db::Refresh() {
  std::lock_guard<std::mutex> hold(lock);
  if (!pushed || pushed->Version() == pushedVersion) return false;
  hv::store::PushedVersion version;
  auto contents = std::make_shared<hv::exports::DbContents>(pushed->Load(0, &version));
  if (current) replaced.push_back(std::move(current));
  current = std::move(contents);
  pushedVersion = version;
  return true;
}

namespace {

// Numbers handles for their notices, from 1.
uint64_t NextNoticeSource() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

hv_calendar::hv_calendar(std::shared_ptr<hv::store::Module> m, hv::store::KeyRow row,
                         std::shared_ptr<const hv::core::Calendar> calendar,
                         hv::core::WeekMask week, bool datedWeeks)
    : module(std::move(m)),
      key(std::move(row)),
      shared(std::make_shared<const hv::core::CalendarView>(
          calendar, week,
          // The key's own language as the database names it, else judged by its rows.
          [db = module.get(), c = calendar.get(), k = key.key] {
            const std::string own = hv::store::ReadOwnLanguage(*db, k);
            return hv::FromUtf8(own.empty() ? hv::store::MainLanguageOf(*db, c->Rows().keys) : own);
          },
          datedWeeks)),
      view(*shared),
      noticeSource(NextNoticeSource()),
      quick(view.Quick()) {
  for (int i = 0; i < 7; ++i) key.week[i] = week.IsWorking(static_cast<unsigned>(i + 1)) ? 1 : 0;
}

hv_calendar::hv_calendar(std::shared_ptr<hv::store::Module> m, hv::store::KeyRow row,
                         std::shared_ptr<const hv::core::Calendar> layer,
                         std::unique_ptr<hv_calendar> below)
    : module(std::move(m)),
      key(std::move(row)),
      base(std::move(below)),
      shared(std::make_shared<const hv::core::CalendarView>(
          layer, base->shared,
          [db = module.get(), c = layer.get()] {
            return hv::FromUtf8(hv::store::MainLanguageOf(*db, c->Rows().keys));
          })),
      view(*shared),
      noticeSource(NextNoticeSource()),
      quick(view.Quick()) {
  for (int i = 0; i < 7; ++i) key.week[i] = view.Week().IsWorking(static_cast<unsigned>(i + 1)) ? 1 : 0;
}

namespace {

std::vector<std::shared_ptr<const hv::core::CalendarView>> ViewsOf(
    const std::vector<std::unique_ptr<hv_calendar>>& members) {
  std::vector<std::shared_ptr<const hv::core::CalendarView>> views;
  for (const auto& m : members) views.push_back(m->shared);
  return views;
}

}  // namespace

hv_calendar::hv_calendar(std::vector<std::unique_ptr<hv_calendar>> parts)
    : module(parts.at(0)->module),
      key(parts.at(0)->key),
      members(std::move(parts)),
      shared(std::make_shared<const hv::core::CalendarView>(ViewsOf(members))),
      view(*shared),
      noticeSource(NextNoticeSource()),
      quick(view.Quick()) {
  // Named by every member; the first member's first day of the week.
  for (size_t i = 1; i < members.size(); ++i) {
    key.key += "+" + members[i]->key.key;
    key.name += " + " + members[i]->key.name;
  }
  key.parent.clear();
  for (int i = 0; i < 7; ++i) key.week[i] = view.Week().IsWorking(static_cast<unsigned>(i + 1)) ? 1 : 0;
}

namespace hv::exports {

hv_status StatusOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Argument: return HV_E_ARGUMENT;
    case ErrorKind::NotFound: return HV_E_NOT_FOUND;
    case ErrorKind::Store:
    case ErrorKind::NoModule:
    case ErrorKind::IO: return HV_E_STORE;
    case ErrorKind::Convert:
    case ErrorKind::DateEncode:
    case ErrorKind::Range: return HV_E_DATA;
    case ErrorKind::Limit: return HV_E_LIMIT;
    case ErrorKind::Internal: return HV_E_INTERNAL;
  }
  return HV_E_INTERNAL;
}

std::string ProvisionalNotice(const NoticeParts& p) {
  return "the holiday data of " + std::string(p.Key()) + " is provisional from " +
         std::to_string(p.provisionalFrom) +
         ": projected from rules, not yet decreed, so its days may still change";
}

hv_status NewNotices(hv_status flags, std::string (*outside)(const NoticeParts&),
                     const hv_calendar& cal, int32_t first, int32_t last) {
  // Both texts kept, `flags` choosing: the key's next answer may carry the other.
  SetNoticeLater(outside, cal.key.key, first, last, ProvisionalNotice,
                 cal.view.ProvisionalFrom(), cal.noticeSource, static_cast<uint8_t>(flags));
  return flags;
}

void FailDayArg(hv_day d, const char* what) {
  Fail(ErrorKind::Argument,
       std::string(what) + " " + std::to_string(d) + " lies outside 0100-01-01 .. 9999-12-31");
}

// The calendar's numbers are the interface's.
static_assert(static_cast<hv_convention>(hv::core::Convention::Unadjusted) == HV_UNADJUSTED &&
              static_cast<hv_convention>(hv::core::Convention::Following) == HV_FOLLOWING &&
              static_cast<hv_convention>(hv::core::Convention::ModifiedFollowing) ==
                  HV_MODIFIED_FOLLOWING &&
              static_cast<hv_convention>(hv::core::Convention::Preceding) == HV_PRECEDING &&
              static_cast<hv_convention>(hv::core::Convention::ModifiedPreceding) ==
                  HV_MODIFIED_PRECEDING &&
              static_cast<hv_convention>(hv::core::Convention::Nearest) == HV_NEAREST);

void FailConvention(hv_convention convention) {
  Fail(ErrorKind::Argument, "unknown convention " + std::to_string(convention));
}

hv_day_kind KindOut(hv::core::DayKind kind) {
  static_assert(static_cast<hv_day_kind>(hv::core::DayKind::Working) == HV_KIND_WORKING &&
                static_cast<hv_day_kind>(hv::core::DayKind::Weekend) == HV_KIND_WEEKEND &&
                static_cast<hv_day_kind>(hv::core::DayKind::Holiday) == HV_KIND_HOLIDAY &&
                static_cast<hv_day_kind>(hv::core::DayKind::TransferredOff) ==
                    HV_KIND_TRANSFERRED_OFF &&
                static_cast<hv_day_kind>(hv::core::DayKind::TransferredWork) ==
                    HV_KIND_TRANSFERRED_WORK &&
                static_cast<hv_day_kind>(hv::core::DayKind::PaidNonWorking) ==
                    HV_KIND_PAID_NON_WORKING);
  return static_cast<hv_day_kind>(kind);
}

void FailNull(const char* what) { Fail(ErrorKind::Argument, std::string("NULL ") + what); }

int32_t IsoFirstDayOfWeek(int32_t stored) {
  if (stored == 1) return 7;
  return stored >= 2 && stored <= 7 ? stored - 1 : 1;
}

}  // namespace hv::exports
