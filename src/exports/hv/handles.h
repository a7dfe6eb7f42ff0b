// What the hv_* handles hold, and the edge every hv_* call goes through.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/calendar.h"
#include "core/calendar_view.h"
#include "core/civil.h"
#include "core/quick_days.h"
#include "exports/error_boundary.h"
#include "hvcalendar/calendar.h"
#include "core/market_sessions.h"
#include "store/key_catalog.h"
#include "store/market_rows.h"
#include "store/module.h"
#include "store/pushed_database.h"

namespace hv::exports {

// What a database handle answers from. Its lists are read on first use: opening a database
// and a calendar of it reads one key's row, not every key, name and market.
struct DbContents {
  DbContents() = default;  // of a list's union: `parts` and `module` set by its maker
  // Of one open database: fails as reading its lists would (a missing table or column,
  // a value they cannot convert), though they are read later.
  explicit DbContents(std::shared_ptr<store::Module> opened);

  std::shared_ptr<store::Module> module;
  // Of a list's union (hv_db::Listed): the databases' own contents, first to last.
  std::vector<std::shared_ptr<DbContents>> parts;

  const std::vector<store::KeyRow>& Keys();  // sorted by key
  const std::vector<store::MarketInfo>& Markets();  // sorted by key
  const std::string& TzVersion();
  const std::vector<std::string>& Languages();
  // The row FindKey(Keys(), typed) finds, nullptr when none; while the list is unread, a
  // key as the database writes it (in capitals) is read alone through its index.
  const store::KeyRow* FindKey(const std::string& typed);

 private:
  std::mutex keysLock;
  std::optional<std::vector<store::KeyRow>> keys;
  std::map<std::string, store::KeyRow, std::less<>> keysFound;  // read alone, by key; kept
  std::once_flag marketsOnce;
  std::vector<store::MarketInfo> markets;
  std::string tzVersion;
  std::once_flag languagesOnce;
  std::vector<std::string> languages;
};

}  // namespace hv::exports

struct hv_db {
  // Contents are replaced whole when a newer push of a PostgreSQL database is loaded. The
  // replaced ones stay until the handle closes: texts handed out point into them.
  std::shared_ptr<hv::exports::DbContents> Current();
  // A pushed database: loads the version the server holds now when it differs from the
  // current one. Returns whether it did.
  bool Refresh();
  // What the handle lists (keys, markets, languages): its own contents, or for a list of
  // databases their union, a key or market that several hold listed as the last's. Made
  // again when a database of the list has loaded a newer version.
  std::shared_ptr<hv::exports::DbContents> Listed();

  std::mutex lock;
  std::shared_ptr<hv::exports::DbContents> current;
  std::vector<std::shared_ptr<hv::exports::DbContents>> replaced;
  std::unique_ptr<hv::store::PushedDatabase> pushed;  // for a postgresql:// URI
  std::optional<hv::store::PushedVersion> pushedVersion;
  std::string path;  // as opened, for messages
  // Opened as a list: the databases before this one, first to last. A key is looked for
  // in this one, then in them from the last back; a layer's base only in those before it.
  std::vector<std::unique_ptr<hv_db>> below;
  // The union Listed() made last; the ones made before stay until the handle closes.
  std::mutex listedLock;
  std::shared_ptr<hv::exports::DbContents> listed;
  std::vector<std::shared_ptr<hv::exports::DbContents>> listedBefore;
};

struct hv_calendar {
  // One key; `datedWeeks` when the key's own weeks by date hold (no week given at open).
  hv_calendar(std::shared_ptr<hv::store::Module> module, hv::store::KeyRow key,
              std::shared_ptr<const hv::core::Calendar> calendar, hv::core::WeekMask week,
              bool datedWeeks);
  // A joint calendar of several.
  hv_calendar(std::vector<std::unique_ptr<hv_calendar>> members);
  // A layer key's calendar over its base's.
  hv_calendar(std::shared_ptr<hv::store::Module> module, hv::store::KeyRow key,
              std::shared_ptr<const hv::core::Calendar> layer, std::unique_ptr<hv_calendar> base);

  std::shared_ptr<hv::store::Module> module;  // kept open for the names
  hv::store::KeyRow key;                       // its week the one the calendar answers by
  std::vector<std::unique_ptr<hv_calendar>> members;  // of a joint calendar
  std::unique_ptr<hv_calendar> base;                   // of a layer
  std::shared_ptr<const hv::core::CalendarView> shared;
  const hv::core::CalendarView& view;
  // The handle's number for its notices, never reused: a notice repeated by the next answer
  // is marked again, not copied.
  const uint64_t noticeSource;
  // The view's span for the hottest answers (CalendarView::Quick), kept beside the handle.
  const hv::core::QuickDays quick;

  // A market's sessions over the covered years, compiled on first use; HV_ERR_ARGUMENT
  // for a key that is no market (or a joint calendar).
  const hv::core::MarketSessions& Sessions() const;
  mutable std::once_flag sessionsOnce;
  mutable std::shared_ptr<const hv::core::MarketSessions> sessions;
  mutable std::optional<hv::Error> sessionsError;
};

namespace hv::exports {

hv_status StatusOf(ErrorKind kind);
// The notice flags of an answer about the days from a to b: HV_OUTSIDE_DATA when they reach
// past the covered years, HV_PROVISIONAL when they touch a provisional one.
static_assert(core::CalendarView::kOutsideData == HV_OUTSIDE_DATA &&
              core::CalendarView::kProvisional == HV_PROVISIONAL);
inline hv_status NoticeFlagsApart(const core::CalendarView& view, core::Day a, core::Day b) {
  hv_status flags = HV_OK;
  if (!view.Covers(a, b)) flags |= HV_OUTSIDE_DATA;
  if (view.TouchesProvisional(a, b)) flags |= HV_PROVISIONAL;
  return flags;
}
inline hv_status NoticeFlags(const core::CalendarView& view, core::Day a, core::Day b) {
  if (view.Settled(a, b)) [[likely]] return HV_OK;
  return NoticeFlagsApart(view, a, b);
}
// The text of the notice of an answer that touches the provisional years.
std::string ProvisionalNotice(const NoticeParts& p);
// Notices, the parts new to the thread.
hv_status NewNotices(hv_status flags, std::string (*outside)(const NoticeParts&),
                     const hv_calendar& cal, int32_t first, int32_t last);
// An answer with notices (`flags`, HV_OK for none): the thread's notices about the key,
// their texts written from the parts when the thread reads them; `outside` writes the one
// outside the data from the years `first` to `last`. Returns `flags`.
inline hv_status Notices(hv_status flags, std::string (*outside)(const NoticeParts&),
                         const hv_calendar& cal, int32_t first = 0, int32_t last = 0) {
  if (flags == HV_OK) return HV_OK;
  if (NoticeKept(cal.noticeSource, outside)) {
    MarkNotices(static_cast<uint8_t>(flags));
    return flags;
  }
  return NewNotices(flags, outside, cal, first, last);
}
// The notices of an answer about the days from a to b, for a hot path: no branch on the
// days when the thread keeps the key's parts already (a run of answers of one key).
inline hv_status NoticesOf(const hv_calendar& cal, core::Day a, core::Day b,
                           std::string (*outside)(const NoticeParts&), int32_t first, int32_t last) {
  const auto flags = static_cast<hv_status>(cal.view.NoticeBits(a, b));
  if (NoticeKept(cal.noticeSource, outside)) [[likely]] {
    MarkNotices(static_cast<uint8_t>(flags));
    return flags;
  }
  return flags == HV_OK ? HV_OK : NewNotices(flags, outside, cal, first, last);
}

// Runs body (which returns a status) with the thread's message cleared; an exception
// becomes its status and message.
template <class Body>
hv_status HvGuarded(Body&& body) {
  ClearLastError();
  try {
    return body();
  } catch (const Error& e) {
    SetLastError(e.kind(), e.what());
    return StatusOf(e.kind());
  } catch (const std::bad_alloc&) {
    SetOutOfMemory();
    return HV_E_NOMEM;
  } catch (const std::exception& e) {
    SetLastError(ErrorKind::Internal, e.what());
    return HV_E_INTERNAL;
  } catch (...) {
    SetLastError(ErrorKind::Internal, "unknown error");
    return HV_E_INTERNAL;
  }
}

[[noreturn]] void FailNull(const char* what);

template <class T>
T& Need(T* p, const char* what) {
  if (!p) [[unlikely]] FailNull(what);
  return *p;
}

inline const char* NeedText(const char* p, const char* what) {
  if (!p) [[unlikely]] FailNull(what);
  return p;
}

[[noreturn]] void FailDayArg(hv_day d, const char* what);

// A day number as the calendar's day; HV_ERR_ARGUMENT outside 0100-01-01 .. 9999-12-31.
inline core::Day DayArg(hv_day d, const char* what = "day") {
  if (d < HV_DAY_MIN || d > HV_DAY_MAX) [[unlikely]] FailDayArg(d, what);
  return core::Day{std::chrono::days{d}};
}
[[noreturn]] void FailConvention(hv_convention convention);

// A convention number as the calendar's; HV_ERR_ARGUMENT for one that names none.
inline core::Convention ConventionArg(hv_convention convention) {
  const std::optional<core::Convention> known = core::ConventionOf(convention);
  if (!known) [[unlikely]] FailConvention(convention);
  return *known;
}
hv_day_kind KindOut(core::DayKind kind);

inline hv_day DayOut(core::Day d) { return static_cast<hv_day>(d.time_since_epoch().count()); }

// The database stores the first day of the week as 1 Sunday .. 7 Saturday (the
// compatibility interface's numbering); the hv_* interface gives 1 Monday .. 7 Sunday.
int32_t IsoFirstDayOfWeek(int32_t stored);

}  // namespace hv::exports
